// What the installation job reports: the codes and the progress data that
// IInstallSink receives, shared by the job and its extraction.
#pragma once

#include "kxtypes.h"

// Report codes, the first argument of OnInstallMsg. A run sends any number of
// INSTALL_PROGRESS reports and then exactly one other, which ends it.
enum {
    INSTALL_COMPLETED = 0,           // null
    INSTALL_EXCEPTION = 60000,       // null
    INSTALL_OPEN_FAILED = 60002,     // wide full path of the output file
    INSTALL_BAD_LENGTH = 60052,      // "fileinfo.ini" or the entry's filename
    INSTALL_INFLATE_FAILED = 60103,  // filename
    INSTALL_READ_FAILED = 60104,     // filename
    INSTALL_WRITE_FAILED = 60105,    // wide full path of the output file
    INSTALL_PATH_FAILED = 62001,     // wide folder path ending with "\", or where a link stands in it
    INSTALL_PROGRESS = 62002,        // tagPROGRESSINFO
};

#define PROGRESS_TOTAL_MARK (-999)
#define MANIFEST_NAME       KXT("fileinfo.ini")

// Data of INSTALL_PROGRESS. The first report of a run carries the total of
// all files and the mark; every later one a file's length, the bytes just
// written and its name. Valid only during the OnInstallMsg call.
struct tagPROGRESSINFO {
    int* pnTotal;
    int* pnAmount;
    const KXCHAR* pszFileName;
};
