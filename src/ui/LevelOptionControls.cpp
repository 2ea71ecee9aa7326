/*
 * Moves the level options between the dialog's controls and plain values. Reading goes from
 * control text through LevelTexts to LevelChoices, with the engine list giving the target and,
 * through it, the game. Two tables tie settings and pane modes to control ids, and the functions
 * loop over them instead of naming controls. No state is kept here: each call asks the controls
 * afresh, so initialiseLevelControls has to fill the lists before the engine can be read from
 * them.
 */
#include "ui/LevelOptionControls.h"

#include <algorithm>
#include <array>

#include "dialog/DecimalText.h"
#include "dialog/TextCapacity.h"
#include "level/LevelComposition.h"
#include "model/GenerationSettings.h"
#include "model/NumberText.h"
#include "resource.h"

namespace morvane {
namespace {

// Ties a setting, which supplies the range, to its edit box and the up-down whose clicks step it.
struct DecimalControl {
    Setting field;
    int editId;
    int upDownId;
};

// A decimal field needs a row here for its arrows to work: without one its up-down gets no range
// and stepDecimalField passes its clicks over.
constexpr std::array<DecimalControl, 4> kDecimalControls = {{
    {Setting::SunAzimuth, IDC_SUN_AZIMUTH, IDC_SUN_AZIMUTH_SPIN},
    {Setting::SunElevation, IDC_SUN_ELEVATION, IDC_SUN_ELEVATION_SPIN},
    {Setting::MaxError, IDC_MAX_ERROR, IDC_MAX_ERROR_SPIN},
    {Setting::SteepAngle, IDC_STEEP_ANGLE, IDC_STEEP_ANGLE_SPIN},
}};

// The order matters when several buttons are checked: readPaneMode takes the first.
constexpr std::array<std::pair<PaneMode, int>, 4> kModeButtons = {{
    {PaneMode::Wireframe, IDC_MODE_WIREFRAME},
    {PaneMode::Triangle, IDC_MODE_TRIANGLE},
    {PaneMode::Quad, IDC_MODE_QUAD},
    {PaneMode::Mesh, IDC_MODE_MESH},
}};

void addTextureChoices(HWND dialog, int comboId, Game game) {
    for (const char* name : gameProfile(game).textures.choices) {
        SendDlgItemMessageA(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// The -1 starts the search at the top of the list. The whole name has to match, though upper and
// lower case count as equal.
bool listHolds(HWND dialog, int comboId, const char* name) {
    return SendDlgItemMessageA(dialog, comboId, CB_FINDSTRINGEXACT, WPARAM(-1),
                               reinterpret_cast<LPARAM>(name)) != CB_ERR;
}

// Emptying a list empties its box too; the box keeps what it showed.
void replaceTextureChoices(HWND dialog, int comboId, Game game) {
    const std::string shown = dialogText(dialog, comboId);
    SendDlgItemMessageA(dialog, comboId, CB_RESETCONTENT, 0, 0);
    addTextureChoices(dialog, comboId, game);
    SetDlgItemTextA(dialog, comboId, shown.c_str());
}

}  // namespace

std::string dialogText(HWND dialog, int controlId) {
    char text[kTextCapacity];
    GetDlgItemTextA(dialog, controlId, text, kTextCapacity);
    return text;
}

// A box in the indeterminate state counts as unchecked.
bool checked(HWND dialog, int controlId) {
    return IsDlgButtonChecked(dialog, controlId) == BST_CHECKED;
}

// The list position serves as the index into kTargets, so the entries must stay in the order
// initialiseLevelControls adds them. With nothing selected the message returns CB_ERR, which is
// -1, and the default target is used.
Target readTarget(HWND dialog) {
    const LRESULT target = SendDlgItemMessageA(dialog, IDC_TARGET, CB_GETCURSEL, 0, 0);
    if (target >= 0 && std::size_t(target) < kTargets.size()) return kTargets[target];
    return LevelChoices{}.target;
}

Game readGame(HWND dialog) {
    return targetProfile(readTarget(dialog)).game;
}

void initialiseLevelControls(HWND dialog) {
    for (const Target target : kTargets) {
        SendDlgItemMessageA(dialog, IDC_TARGET, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(targetChoiceText(target)));
    }
    // The entries are longer than the closed box is wide.
    SendDlgItemMessageA(dialog, IDC_TARGET, CB_SETDROPPEDWIDTH, 260, 0);
    addTextureChoices(dialog, IDC_STEEP_TEXTURE, kDefaultGame);
    // The arrows step the text themselves; the positions only need room both ways.
    for (const DecimalControl& control : kDecimalControls) {
        SendDlgItemMessageA(dialog, control.upDownId, UDM_SETRANGE32, 0, 100);
        SendDlgItemMessageA(dialog, control.upDownId, UDM_SETPOS32, 0, 50);
    }
}

LevelChoices readLevelChoices(HWND dialog) {
    // The compiler has no place in LevelTexts, so it is read from its own control afterwards.
    LevelChoices choices = levelChoicesFrom(readLevelTexts(dialog), readTarget(dialog));
    choices.compiler = dialogText(dialog, IDC_COMPILER_PATH);
    return choices;
}

void offerTexturesOf(HWND dialog, Game game) {
    for (const int comboId : {IDC_TEXTURE, IDC_STEEP_TEXTURE}) {
        // The game's first name stands for its whole list: where it is found, the list is left as
        // it is. This works as long as that name is missing from the other game's list.
        if (!listHolds(dialog, comboId, gameProfile(game).textures.choices.front())) {
            replaceTextureChoices(dialog, comboId, game);
        }
    }
}

LevelTexts readLevelTexts(HWND dialog) {
    LevelTexts texts;
    texts.gameReady = checked(dialog, IDC_GAME_READY);
    texts.fit = checked(dialog, IDC_FIT);
    texts.sunAzimuth = dialogText(dialog, IDC_SUN_AZIMUTH);
    texts.sunElevation = dialogText(dialog, IDC_SUN_ELEVATION);
    texts.maxError = dialogText(dialog, IDC_MAX_ERROR);
    texts.steepTexture = dialogText(dialog, IDC_STEEP_TEXTURE);
    texts.steepAngle = dialogText(dialog, IDC_STEEP_ANGLE);
    return texts;
}

PaneMode readPaneMode(HWND dialog) {
    for (const auto& [mode, id] : kModeButtons) {
        if (checked(dialog, id)) return mode;
    }
    return PaneMode::Quad;  // as the seed reads three unchecked buttons
}

void showPaneMode(HWND dialog, PaneMode mode) {
    // Sets all four buttons, so one call both checks the new mode and clears the old one.
    for (const auto& [value, id] : kModeButtons) {
        CheckDlgButton(dialog, id, value == mode ? BST_CHECKED : BST_UNCHECKED);
    }
}

void keepPaneModesExclusive(HWND dialog, int clickedId) {
    for (const auto& [mode, id] : kModeButtons) {
        // A click that leaves its button unchecked clears nothing else; if no button is then
        // checked, readPaneMode answers Quad.
        if (id == clickedId && checked(dialog, id)) showPaneMode(dialog, mode);
    }
}

// Has to run again after either box changes. A disabled field keeps its text, and readLevelTexts
// still reads it.
void enableLevelControls(HWND dialog) {
    const bool sun = checked(dialog, IDC_GAME_READY);
    for (const int id :
         {IDC_SUN_AZIMUTH, IDC_SUN_AZIMUTH_SPIN, IDC_SUN_ELEVATION, IDC_SUN_ELEVATION_SPIN}) {
        EnableWindow(GetDlgItem(dialog, id), sun);
    }
    const bool maxError = !checked(dialog, IDC_FIT);
    for (const int id : {IDC_MAX_ERROR, IDC_MAX_ERROR_SPIN}) {
        EnableWindow(GetDlgItem(dialog, id), maxError);
    }
}

// Works from the text in the edit box, so a typed value is where the next step starts. When this
// returns true, onNotify answers the notification with TRUE, which keeps the up-down from moving
// its own position; it stays at 50, with room both ways.
bool stepDecimalField(HWND dialog, const NMUPDOWN& change) {
    for (const DecimalControl& control : kDecimalControls) {
        if (static_cast<int>(change.hdr.idFrom) != control.upDownId) continue;
        // The clamp follows the step, so a click at either end leaves the value there, and a typed
        // value beyond the range is brought back into it.
        const SettingDefinition& range = settingDefinition(control.field);
        // The range runs from low to high, so the arrow pointing up gives a positive delta.
        const double value = std::clamp(
            stepWholeUnits(parseDecimalText(dialogText(dialog, control.editId)), change.iDelta),
            range.min, range.max);
        SetDlgItemTextA(dialog, control.editId, decimalText(value).c_str());
        return true;
    }
    return false;
}

}  // namespace morvane
