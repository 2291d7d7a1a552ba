#include <gtest/gtest.h>
#include "installation.h"
#include "setupstate.h"

namespace {

const SetupState kStates[] = {SETUP_READY, SETUP_INSTALLING, SETUP_FINISHED, SETUP_FAILED};
const SetupRequest kRequests[] = {REQUEST_INSTALL, REQUEST_CANCEL, REQUEST_WINDOW_CLOSE, REQUEST_TITLE_CLOSE};

// Only the run button of a finished installation starts the product: not the
// Escape key before anything was installed (an earlier copy may lie in the
// folder), not closing a failed installation (the program may be half written).
TEST(SetupState, OnlyTheCancelCommandOfAFinishedInstallationStartsTheProduct)
{
    for (SetupState state : kStates)
        for (SetupRequest request : kRequests)
            EXPECT_EQ(state == SETUP_FINISHED && request == REQUEST_CANCEL,
                      DecideRequest(state, request) == ACTION_RUN_AND_END)
                << "state " << state << ", request " << request;
}

// The job reports into the dialog: nothing may end it, or start another run,
// before the final report.
TEST(SetupState, InstallingRefusesEveryRequest)
{
    for (SetupRequest request : kRequests)
        EXPECT_EQ(ACTION_REFUSE, DecideRequest(SETUP_INSTALLING, request)) << "request " << request;
}

// Outside Installing every way of closing ends the dialog: a window close is
// let through to come back as the cancel command, which ends it.
TEST(SetupState, EveryOtherStateCanBeClosedEveryWay)
{
    for (SetupState state : {SETUP_READY, SETUP_FINISHED, SETUP_FAILED}) {
        EXPECT_EQ(ACTION_PASS, DecideRequest(state, REQUEST_WINDOW_CLOSE)) << "state " << state;
        EXPECT_EQ(ACTION_END, DecideRequest(state, REQUEST_TITLE_CLOSE)) << "state " << state;
        SetupAction cancel = DecideRequest(state, REQUEST_CANCEL);
        EXPECT_TRUE(cancel == ACTION_END || cancel == ACTION_RUN_AND_END) << "state " << state;
    }
}

TEST(SetupState, TheInstallCommandInstallsOnlyInReadyAndEndsAFinalState)
{
    EXPECT_EQ(ACTION_INSTALL, DecideRequest(SETUP_READY, REQUEST_INSTALL));
    EXPECT_EQ(ACTION_END, DecideRequest(SETUP_FINISHED, REQUEST_INSTALL));
    EXPECT_EQ(ACTION_END, DecideRequest(SETUP_FAILED, REQUEST_INSTALL));
}

TEST(SetupState, ReportZeroFinishesAndEveryOtherFinalReportFails)
{
    EXPECT_EQ(SETUP_FINISHED, StateAfterFinalReport(INSTALL_COMPLETED));
    for (int code : {INSTALL_EXCEPTION, INSTALL_OPEN_FAILED, INSTALL_BAD_LENGTH, INSTALL_INFLATE_FAILED,
                     INSTALL_READ_FAILED, INSTALL_WRITE_FAILED, INSTALL_PATH_FAILED})
        EXPECT_EQ(SETUP_FAILED, StateAfterFinalReport(code)) << code;
}

}  // namespace

// The exit code of the dialog's process says how the dialog ended.
TEST(SetupState, ExitCodeSaysHowTheDialogEnded)
{
    EXPECT_EQ(0, ExitCodeAfterDialog(SETUP_FINISHED, INSTALL_COMPLETED));
    EXPECT_EQ(61001, ExitCodeAfterDialog(SETUP_READY, 0));
    for (int nCode : {INSTALL_EXCEPTION, INSTALL_OPEN_FAILED, INSTALL_BAD_LENGTH, INSTALL_WRITE_FAILED,
                      INSTALL_PATH_FAILED})
        EXPECT_EQ(nCode, ExitCodeAfterDialog(SETUP_FAILED, nCode));
}
