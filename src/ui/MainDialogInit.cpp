#include "ui/MainDialogInit.h"

#include <commctrl.h>

#include <cstdint>

#include "model/GenerationSettings.h"
#include "resource.h"
#include "ui/SettingControlIds.h"

namespace morvane {

namespace {

// Up-down positions travel as signed 16-bit numbers packed into the message words.
WORD word(std::int16_t value) {
    return static_cast<WORD>(value);
}

// Text first, then range, then position: the position has the last word, so a
// field whose text and position differ shows the position.
void initialiseParameter(HWND dialog, const ParameterControl& control) {
    const auto position = static_cast<std::int16_t>(defaultValue(control.number));
    SetDlgItemTextA(dialog, control.editId, control.initialText);
    SendDlgItemMessageA(dialog, control.upDownId, UDM_SETRANGE, 0,
                        MAKELPARAM(word(control.rangeHigh), word(control.rangeLow)));
    SendDlgItemMessageA(dialog, control.upDownId, UDM_SETPOS, 0, MAKELPARAM(word(position), 0));
}

void fillTextureList(HWND dialog) {
    for (const char* name : kTextureNames) {
        SendDlgItemMessageA(dialog, IDC_TEXTURE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendDlgItemMessageA(dialog, IDC_TEXTURE, CB_SETCURSEL, 0, 0);
}

}  // namespace

void initialiseMainControls(HWND dialog) {
    for (const ParameterControl& control : kParameterControls) {
        initialiseParameter(dialog, control);
    }
    CheckDlgButton(dialog, IDC_INTERPOLATE, BST_CHECKED);
    fillTextureList(dialog);
    CheckRadioButton(dialog, IDC_MODE_WIREFRAME, IDC_MODE_QUAD, IDC_MODE_WIREFRAME);
}

}  // namespace morvane
