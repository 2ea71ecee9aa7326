/*
 * Copies the dialog's controls into a settings record and back. Edit fields and the texture boxes
 * travel as text, so an entry that is no valid number survives the round trip unchanged. Both
 * directions place a number by its setting's own value, not by its row in the control table. A
 * control handled in one direction needs its counterpart in the other, or its value is lost
 * between runs.
 */
#include "ui/SettingsRecordView.h"

#include <commctrl.h>

#include <algorithm>

#include "model/NumberText.h"
#include "resource.h"
#include "ui/LevelOptionControls.h"
#include "ui/SettingControlIds.h"

namespace morvane {
namespace {

void check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The position first, which writes its own text into the field, then the remembered text,
// which may hold what no position can (a value beyond the arrows' range, text that is no
// number); the arrows step on from the position nearest it.
void showParameter(HWND dialog, const ParameterControl& control, const std::string& text) {
    // With arrows that run from 1 to 999, a remembered "1500" puts the position at 999 while the
    // field still says 1500.
    const std::int32_t position =
        std::clamp<std::int32_t>(leadingInteger(text.c_str()), control.rangeLow, control.rangeHigh);
    SendDlgItemMessageA(dialog, control.upDownId, UDM_SETPOS, 0,
                        MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(position)), 0));
    SetDlgItemTextA(dialog, control.editId, text.c_str());
}

// A name of the list selects its entry; any other stands typed in the box.
void showComboText(HWND dialog, int id, const std::string& text) {
    const LRESULT found = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, WPARAM(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
    // An index of -1 clears both the selection and the text of the box.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, found == CB_ERR ? WPARAM(-1) : WPARAM(found), 0);
    // The search ignores letter case, so the entry found can differ from the remembered text;
    // writing the text over it keeps the remembered spelling.
    if (found == CB_ERR || dialogText(dialog, id) != text)
        SetDlgItemTextA(dialog, id, text.c_str());
}

// The index fits only while the target list holds its entries in the order of kTargets. A target
// that is not in the array gives the array's size, one past the last index.
std::size_t targetIndex(Target target) {
    return std::size_t(std::find(kTargets.begin(), kTargets.end(), target) - kTargets.begin());
}

}  // namespace

DialogSettings readDialogSettings(HWND dialog) {
    // Starts from a default record, so what no control holds, such as the folders, comes back at
    // its default and has to be filled in by the caller.
    DialogSettings s;
    for (const ParameterControl& control : kParameterControls) {
        s.numbers[static_cast<std::size_t>(control.number)] = dialogText(dialog, control.editId);
    }
    s.interpolate = checked(dialog, IDC_INTERPOLATE);
    s.texture = dialogText(dialog, IDC_TEXTURE);
    s.paneMode = readPaneMode(dialog);
    s.gameReady = checked(dialog, IDC_GAME_READY);
    s.sunAzimuth = dialogText(dialog, IDC_SUN_AZIMUTH);
    s.sunElevation = dialogText(dialog, IDC_SUN_ELEVATION);
    s.target = readTarget(dialog);
    s.maxError = dialogText(dialog, IDC_MAX_ERROR);
    s.fit = checked(dialog, IDC_FIT);
    s.steepTexture = dialogText(dialog, IDC_STEEP_TEXTURE);
    s.steepAngle = dialogText(dialog, IDC_STEEP_ANGLE);
    return s;
}

void showDialogSettings(HWND dialog, const DialogSettings& s) {
    for (const ParameterControl& control : kParameterControls) {
        showParameter(dialog, control, s.numbers[static_cast<std::size_t>(control.number)]);
    }
    check(dialog, IDC_INTERPOLATE, s.interpolate);
    showComboText(dialog, IDC_TEXTURE, s.texture);
    showPaneMode(dialog, s.paneMode);
    check(dialog, IDC_GAME_READY, s.gameReady);
    SetDlgItemTextA(dialog, IDC_SUN_AZIMUTH, s.sunAzimuth.c_str());
    SetDlgItemTextA(dialog, IDC_SUN_ELEVATION, s.sunElevation.c_str());
    SendDlgItemMessageA(dialog, IDC_TARGET, CB_SETCURSEL, targetIndex(s.target), 0);
    SetDlgItemTextA(dialog, IDC_MAX_ERROR, s.maxError.c_str());
    check(dialog, IDC_FIT, s.fit);
    showComboText(dialog, IDC_STEEP_TEXTURE, s.steepTexture);
    SetDlgItemTextA(dialog, IDC_STEEP_ANGLE, s.steepAngle.c_str());
    // Comes last, so that whatever it reads from the controls is already the record's value and
    // not the one shown before.
    enableLevelControls(dialog);
}

}  // namespace morvane
