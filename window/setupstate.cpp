/*
 * Maps the dialog's state and a user request to an action through a fixed table, picks the state a
 * job's final report leads to, and turns the state the dialog ended in into the process exit code.
 */
#include "setupstate.h"
#include "installation.h"
#include "kxexitcode.h"

// Rows follow SetupState and columns follow SetupRequest, so both enums must keep their
// declaration order starting at 0; for example, Finished with CANCEL gives ACTION_RUN_AND_END.
SetupAction DecideRequest(SetupState state, SetupRequest request)
{
    // clang-format off
    static const SetupAction kActions[4][4] = {
        //                INSTALL         CANCEL              WINDOW_CLOSE   TITLE_CLOSE
        /* Ready      */ {ACTION_INSTALL, ACTION_END,         ACTION_PASS,   ACTION_END},
        /* Installing */ {ACTION_REFUSE,  ACTION_REFUSE,      ACTION_REFUSE, ACTION_REFUSE},
        /* Finished   */ {ACTION_END,     ACTION_RUN_AND_END, ACTION_PASS,   ACTION_END},
        /* Failed     */ {ACTION_END,     ACTION_END,         ACTION_PASS,   ACTION_END},
    };
    // clang-format on
    return kActions[state][request];
}

SetupState StateAfterFinalReport(int nCode)
{
    // Only INSTALL_COMPLETED counts as success; every other code leads to Failed.
    return nCode == INSTALL_COMPLETED ? SETUP_FINISHED : SETUP_FAILED;
}

int ExitCodeAfterDialog(SetupState state, int nFinalCode)
{
    switch (state) {
    case SETUP_FINISHED:
        return KX_EXIT_SUCCESS;
    case SETUP_FAILED:
        return nFinalCode;
    default:
        // Ready, and any state not named above, ends as cancelled.
        return KX_EXIT_CANCELLED;
    }
}
