// The main dialog (template 101) and the front end's process-wide state. WinMain
// fills the state, runs the dialog with runMainDialog and frees the state after it;
// mainDialogProc dispatches each message to the unit that does the work. The dialog
// opens with the settings its last run closed with, and keeps them when it closes.
#pragma once

#include <windows.h>

#include <string>

#include "dialog/RememberedSettings.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "ui/DialogPlans.h"
#include "ui/PanePicture.h"

namespace morvane {

struct MainDialogState {
    HINSTANCE instance = nullptr;
    GenerationSettings settings;
    HeightfieldImage image;          // each load brings a store of its picture's size
    HICON savedClassIcon = nullptr;  // the class icon from before the dialog opened
    PanePicture panePicture;         // the preview's last picture
    DialogPlans plans;               // the level the pane, the budget and Generate show
    // Where the open and save dialogs start: the folders of the last heightfield chosen and
    // the last map saved, kept between runs with the settings.
    std::string heightfieldFolder;
    std::string mapFolder;
    // The mapper's compiler of each game, kept between runs; the dialog shows the engine's
    // game's, and the plans read it from there.
    GameCompilers compilers;
    // A load or a Generate under way. Their message boxes have no owner, so the dialog
    // stays enabled while they wait; another load or Generate started meanwhile would
    // finish first and be overwritten by the first one's end.
    bool busy = false;
};

// Runs the dialog modally with no owner; the state's address goes to the dialog as
// its initial parameter. Returns when the dialog has ended (or couldn't be created).
void runMainDialog(MainDialogState& state);

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace morvane
