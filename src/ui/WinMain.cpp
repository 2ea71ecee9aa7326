// The program's entry: the common controls, the heightfield buffer for the whole
// run, then the main dialog. The exit code is always 0.
#include <windows.h>

#include <commctrl.h>

#include "ui/MainDialog.h"
#include "ui/MessageBoxSink.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    morvane::MainDialogState state;
    state.instance = instance;
    InitCommonControls();  // the up-down and progress classes the template names
    if (!state.image.allocateBuffer()) {
        morvane::showMessageBox(nullptr, "Memory Allocation Error");
        return 0;
    }
    morvane::runMainDialog(state);
    return 0;  // the buffer goes with the state
}
