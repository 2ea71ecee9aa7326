// The controls that came after the seed's 39: filled when the dialog opens, read into the
// plan's choices and the pane's mode, their decimal up-downs stepped, the four pane modes
// kept exclusive, and each control enabled while it counts.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "dialog/LevelChoices.h"

namespace morvane {

// The engine and steep-texture lists; values come from showDialogSettings.
void initialiseLevelControls(HWND dialog);

LevelChoices readLevelChoices(HWND dialog);
LevelTexts readLevelTexts(HWND dialog);

// The texture and steep-texture lists offer `game`'s names; what their boxes show stays.
void offerTexturesOf(HWND dialog, Game game);

PaneMode readPaneMode(HWND dialog);
void showPaneMode(HWND dialog, PaneMode mode);

// A click on one of the four mode buttons leaves it the only one checked.
void keepPaneModesExclusive(HWND dialog, int clickedId);

// The sun's direction counts with a game-ready level, the maximum error without the fit.
void enableLevelControls(HWND dialog);

// One of the decimal fields' up-downs was clicked: steps its field and returns true; false
// for any other up-down.
bool stepDecimalField(HWND dialog, const NMUPDOWN& change);

// A control's text, at most kTextCapacity - 1 characters.
std::string dialogText(HWND dialog, int controlId);
bool checked(HWND dialog, int controlId);

// The engine list's choice, and its game.
Target readTarget(HWND dialog);
Game readGame(HWND dialog);

}  // namespace morvane
