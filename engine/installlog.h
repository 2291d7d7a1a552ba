// The installation log "installlog.txt" and the message table its failure
// lines (and the uninstaller shortcut's name) are taken from.
#pragma once

#include "kxfile.h"
#include "kxlogtime.h"
#include "kxstring.h"
#include "productfiles.h"
#include "safefile.h"

// Language of every looked-up text: 0 Simplified Chinese, 1 Traditional
// Chinese, 2 English. Nothing in the installer changes it.
extern int g_nLanguage;

enum {
    MSG_UNINSTALL = 58,       // name of the uninstaller's Start Menu shortcut
    MSG_PATH_FAILED = 59,     // a folder could not be created
    MSG_OPEN_FAILED = 60,     // an output file could not be created
    MSG_READ_FAILED = 61,     // a chunk's block could not be read
    MSG_INFLATE_FAILED = 62,  // a chunk failed to inflate, or a length is wrong
};

// The text of the message for the language; the empty text for an id
// without a row. Languages other than 0, 1 and 2 give the empty text too.
const KXCHAR* GetLangText(int nLanguage, int nId);


// Opens (appending) or creates the log in the tree's folder D. A log that
// cannot be opened stays closed and every write is skipped; SAFE_LINK when a
// link stands at its name, which the job then refuses.
KxSafeResult OpenInstallLog(KxFileEx& log, KxSafeTree& tree);
// The text of a refusal's line: a junction or symbolic link stands at the path.
KxStringW LinkRefusedLine(const KxStringW& strPath);
// The text of the line for a post-install step that could not make all of
// its items (they fail silently otherwise).
enum RegistrationStep { STEP_START_MENU, STEP_DESKTOP, STEP_UNINSTALL_KEY };
const KXCHAR* RegistrationFailedText(RegistrationStep step);

// Receives every text the installation log gets, whether or not the log
// itself could be opened: the log an administrator asked for with /LOG=.
class IInstallLogMirror {
public:
    // The text in the ANSI code page, as the log gets it (line end included).
    virtual void OnLogText(const char* pszText) = 0;

protected:
    ~IInstallLogMirror() {}
};
// Set once, before a job starts; null: none.
void SetInstallLogMirror(IInstallLogMirror* pMirror);

// Timestamp, text and CR LF, written with a single write.
void WriteLogLine(KxFileEx& log, const char* pszText);
// The text as it stands, without timestamp or line end.
void WriteLogRaw(KxFileEx& log, const char* pszText);
