// The installer dialog's states and what each request does in each of them.
//
//   Ready --install command, product not running--> Installing
//   Installing --report 0--> Finished
//   Installing --any other final report--> Failed
//
// Finished and Failed are final: the only way on is ending the dialog.  While
// Installing nothing ends the dialog, because the job reports into it and
// lives in it.  Only the run button's command in Finished starts the
// installed program; closing never does anywhere else.
#pragma once

enum SetupState {
    SETUP_READY,
    SETUP_INSTALLING,
    SETUP_FINISHED,
    SETUP_FAILED,
};

enum SetupRequest {
    REQUEST_INSTALL,       // IDOK: the install button, the Enter key
    REQUEST_CANCEL,        // IDCANCEL: the run button, the Escape key, a window close let through
    REQUEST_WINDOW_CLOSE,  // WM_CLOSE, the system close (SC_CLOSE), Alt+F4
    REQUEST_TITLE_CLOSE,   // the close title button
};

enum SetupAction {
    ACTION_REFUSE,       // nothing happens
    ACTION_PASS,         // the system goes on: a window close comes back as IDCANCEL
    ACTION_INSTALL,      // start the installation (unless the product runs)
    ACTION_END,          // end the dialog, start nothing
    ACTION_RUN_AND_END,  // start the installed program, then end the dialog
};

SetupAction DecideRequest(SetupState state, SetupRequest request);

// The state a final report of the job leads to.
SetupState StateAfterFinalReport(int nCode);

// The process exit code once the dialog has ended in state: 0 after Finished,
// the final report's code after Failed, KX_EXIT_CANCELLED when it was closed
// before installing.
int ExitCodeAfterDialog(SetupState state, int nFinalCode);
