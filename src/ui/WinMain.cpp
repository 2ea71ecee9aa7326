// The program's entry: the common controls, then the main dialog. Each heightfield
// load brings a store of its picture's size. The exit code is always 0.
#include <windows.h>

#include <commctrl.h>

#include "ui/MainDialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    morvane::MainDialogState state;
    state.instance = instance;
    InitCommonControls();  // the up-down and progress classes the template names
    morvane::runMainDialog(state);
    return 0;
}
