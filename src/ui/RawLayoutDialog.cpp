#include "ui/RawLayoutDialog.h"

#include <commctrl.h>

#include <optional>

#include "dialog/HeightfieldDescription.h"
#include "model/NumberText.h"
#include "plan/LevelBudget.h"
#include "resource.h"
#include "ui/LevelOptionControls.h"
#include "ui/MessageBoxSink.h"
#include "ui/WindowPlacement.h"

namespace morvane {
namespace {

struct RawQuestion {
    std::string path;
    std::uint64_t fileSize;
    RawLayout layout;
};

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void initialiseSide(HWND dialog, int upDownId, std::int32_t side) {
    SendDlgItemMessageA(dialog, upDownId, UDM_SETRANGE32, 1, kLargestRawSide);
    SendDlgItemMessageA(dialog, upDownId, UDM_SETPOS32, 0, side);
}

void initialise(HWND dialog, const RawQuestion& question) {
    const std::string file =
        fileName(question.path) + ": " + groupedNumber(std::int64_t(question.fileSize)) + " bytes";
    SetDlgItemTextA(dialog, IDC_RAW_FILE, file.c_str());
    const std::int32_t side = guessedRawSide(question.fileSize);
    initialiseSide(dialog, IDC_RAW_WIDTH_SPIN, side);
    initialiseSide(dialog, IDC_RAW_HEIGHT_SPIN, side);
    CheckRadioButton(dialog, IDC_RAW_LITTLE_ENDIAN, IDC_RAW_BIG_ENDIAN, IDC_RAW_LITTLE_ENDIAN);
    centerWindow(GetParent(dialog), dialog);
}

// A side as typed: a whole number from 1 to kLargestRawSide, nothing else.
std::optional<std::int32_t> side(HWND dialog, int editId) {
    bool plain = false;
    const std::int32_t value = leadingInteger(dialogText(dialog, editId).c_str(), &plain);
    if (!plain || value < 1 || value > kLargestRawSide) return std::nullopt;
    return value;
}

bool accept(HWND dialog, RawQuestion& question) {
    const std::optional<std::int32_t> width = side(dialog, IDC_RAW_WIDTH);
    const std::optional<std::int32_t> height = side(dialog, IDC_RAW_HEIGHT);
    if (!width || !height) {
        showMessageBox(dialog, "Width and height are whole numbers from 1 to " +
                                   groupedNumber(kLargestRawSide) + ".");
        return false;
    }
    question.layout.width = *width;
    question.layout.height = *height;
    question.layout.bigEndian = IsDlgButtonChecked(dialog, IDC_RAW_BIG_ENDIAN) == BST_CHECKED;
    return true;
}

INT_PTR CALLBACK rawLayoutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        initialise(dialog, *reinterpret_cast<RawQuestion*>(lParam));
        return TRUE;
    }
    auto* question = reinterpret_cast<RawQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message != WM_COMMAND || question == nullptr) return FALSE;
    if (LOWORD(wParam) == IDOK && accept(dialog, *question)) EndDialog(dialog, IDOK);
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return FALSE;
}

}  // namespace

bool askRawLayout(HWND owner, const std::string& path, std::uint64_t fileSize, RawLayout& layout) {
    RawQuestion question{path, fileSize, layout};
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    const INT_PTR answer = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_RAW_LAYOUT), owner,
                                           rawLayoutProc, reinterpret_cast<LPARAM>(&question));
    if (answer != IDOK) return false;
    layout = question.layout;
    return true;
}

}  // namespace morvane
