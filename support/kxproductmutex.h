// One installation or removal of a product at a time: a named mutex that the
// installer (dialog and silent) and the uninstaller hold while they change
// the product's files. Taken when the work starts, not at program start, so
// a second program may open but cannot work.
//
// On Windows the name lives in a private namespace whose boundary holds the
// Administrators group: only a process with that group in its token can
// create or open the namespace, so a user without administrator rights cannot
// hold the name first and block every install. Where the namespace cannot be
// had (a token without the group, a system without private namespaces) the
// name falls back to the global namespace, under a prefix of this system's
// own; so it does under Wine, which lacks the boundary's SID call. On Linux
// (the command-line tool) an exclusive lock on a file under /tmp stands in
// for it.
#pragma once

#include "kxtypes.h"

class KxProductMutex {
public:
    enum ClaimResult {
        CLAIMED,          // held now, until Release or destruction
        HELD_ELSEWHERE,   // another installation or removal of the product works
        CLAIM_FAILED,     // the system refused the object; nothing is held
    };

    KxProductMutex();
    ~KxProductMutex();
    KxProductMutex(const KxProductMutex&) = delete;
    KxProductMutex& operator=(const KxProductMutex&) = delete;

    // Claims the product's name; again on a held object returns CLAIMED.
    ClaimResult Claim(const KXCHAR* pszProduct);
    void Release();
    bool IsHeld() const;

private:
#ifdef _WIN32
    HANDLE m_hNamespace;
    HANDLE m_hMutex;
#else
    int m_fd;
#endif
};
