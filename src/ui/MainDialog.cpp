#include "ui/MainDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <new>
#include <optional>
#include <string>

#include "dialog/BudgetWords.h"
#include "dialog/GenerateCommand.h"
#include "dialog/TextCapacity.h"
#include "resource.h"
#include "ui/AboutBox.h"
#include "ui/DialogGenerateHost.h"
#include "ui/DroppedFile.h"
#include "ui/FileChoice.h"
#include "ui/HeightfieldLoad.h"
#include "ui/LevelOptionControls.h"
#include "ui/MainDialogInit.h"
#include "ui/MessageBoxSink.h"
#include "ui/PreviewAndBudget.h"
#include "ui/SettingsRecordView.h"
#include "ui/SettingsStore.h"
#include "ui/WindowPlacement.h"

namespace morvane {

namespace {

MainDialogState* stateOf(HWND dialog) {
    return reinterpret_cast<MainDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The pane repaints only on the commands that ask for it, never while values are typed.
void invalidatePreview(HWND dialog) {
    InvalidateRect(GetDlgItem(dialog, IDC_PREVIEW_PANE), nullptr, TRUE);
}

// The lists offer this game's textures, and one of the other game's gives way to this
// game's default.
void suitTexturesToGame(HWND dialog) {
    const Game game = readGame(dialog);
    offerTexturesOf(dialog, game);
    const std::string texture = dialogText(dialog, IDC_TEXTURE);
    const std::string suited = textureForGame(texture, game);
    if (suited != texture) SetDlgItemTextA(dialog, IDC_TEXTURE, suited.c_str());
    const std::string steep = dialogText(dialog, IDC_STEEP_TEXTURE);
    const std::string suitedSteep = steepTextureForGame(steep, game);
    if (suitedSteep != steep) SetDlgItemTextA(dialog, IDC_STEEP_TEXTURE, suitedSteep.c_str());
}

// The engine's game's compiler, shown beside its button, and Clear while there is one.
void showCompiler(HWND dialog, const MainDialogState& state) {
    const std::string& compiler = compilerOf(state.compilers, readGame(dialog));
    if (dialogText(dialog, IDC_COMPILER_PATH) != compiler) {
        SetDlgItemTextA(dialog, IDC_COMPILER_PATH, compiler.c_str());
    }
    EnableWindow(GetDlgItem(dialog, IDC_COMPILER_CLEAR), !compiler.empty());
}

// The Open dialog starts in the folder of the compiler chosen before, with its name.
void chooseCompiler(HWND dialog, MainDialogState& state) {
    std::string& compiler = compilerOf(state.compilers, readGame(dialog));
    char path[kTextCapacity];
    const std::size_t slash = compiler.find_last_of("\\/");
    lstrcpynA(path, slash == std::string::npos ? compiler.c_str() : compiler.c_str() + slash + 1,
              kTextCapacity);
    if (!chooseCompilerFile(dialog, path, kTextCapacity, folderOf(compiler))) return;
    compiler = path;
    showCompiler(dialog, state);
}

HICON replaceClassIcon(HWND dialog, HICON icon) {
    return reinterpret_cast<HICON>(
        SetClassLongPtrA(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon)));
}

void showSettings(HWND dialog, MainDialogState& state, const DialogSettings& settings) {
    showDialogSettings(dialog, settings);
    offerTexturesOf(dialog, readGame(dialog));
    state.heightfieldFolder = settings.heightfieldFolder;
    state.mapFolder = settings.mapFolder;
    state.compilers = settings.compilers;
    showCompiler(dialog, state);
}

DialogSettings settingsToKeep(HWND dialog, const MainDialogState& state) {
    DialogSettings settings = readDialogSettings(dialog);
    settings.heightfieldFolder = state.heightfieldFolder;
    settings.mapFolder = state.mapFolder;
    settings.compilers = state.compilers;
    return settings;
}

INT_PTR onInitDialog(HWND dialog, MainDialogState& state) {
    state.plans.attach(dialog);
    state.savedClassIcon =
        replaceClassIcon(dialog, LoadIconA(state.instance, MAKEINTRESOURCEA(IDI_MORVANE)));
    centerWindow(GetDesktopWindow(), dialog);
    initialiseMainControls(dialog);
    initialiseLevelControls(dialog);
    showSettings(dialog, state, loadRememberedSettings().value_or(defaultDialogSettings()));
    DragAcceptFiles(dialog, TRUE);
    return TRUE;  // focus goes to the first tab stop
}

// The plans read the image that is about to change: they are stopped once it is to change
// (not while a RAW layout is asked, whose dialog lets the pane paint and plan), and none is
// started while it is read and its messages are shown. The line below the path says what
// the load brought, or nothing when it failed.
LoadResult loadChosenFile(HWND dialog, MainDialogState& state, const std::string& path) {
    state.heightfieldFolder = folderOf(path);
    const auto beforeRead = [&state] {
        state.plans.forget();
        state.panePicture.imageChanged();
        state.image.loaded = false;
    };
    std::string description;
    const LoadResult result =
        loadHeightfieldReporting(dialog, state.image, path.c_str(), description, beforeRead);
    if (result != LoadResult::Cancelled) {
        SetDlgItemTextA(dialog, IDC_IMAGE_READ, description.c_str());
    }
    return result;
}

// A RAW file whose layout was not given leaves everything as it was, the path too.
void browseAndLoad(HWND dialog, MainDialogState& state) {
    const std::string previous = dialogText(dialog, IDC_HEIGHTFIELD_PATH);
    char path[kTextCapacity];
    if (!browseForFile(dialog, IDC_HEIGHTFIELD_PATH, kOpenMode, path, state.heightfieldFolder)) {
        return;
    }
    switch (loadChosenFile(dialog, state, path)) {
        case LoadResult::Loaded:
            invalidatePreview(dialog);
            break;
        case LoadResult::Cancelled:
            SetDlgItemTextA(dialog, IDC_HEIGHTFIELD_PATH, previous.c_str());
            break;
        case LoadResult::Failed:
            break;
    }
}

void closeDialog(HWND dialog, const MainDialogState& state) {
    rememberSettings(settingsToKeep(dialog, state));
    EndDialog(dialog, 0);
}

void restoreDefaults(HWND dialog, MainDialogState& state) {
    DialogSettings defaults = defaultDialogSettings();
    defaults.heightfieldFolder = state.heightfieldFolder;
    defaults.mapFolder = state.mapFolder;
    defaults.compilers = state.compilers;  // the mapper's tools, as the folders, stay
    showSettings(dialog, state, defaults);
    invalidatePreview(dialog);
}

// Marks the state busy for as long as it lives.
class BusyWhile {
  public:
    explicit BusyWhile(MainDialogState& state) : state_(state) { state_.busy = true; }
    ~BusyWhile() { state_.busy = false; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

  private:
    MainDialogState& state_;
};

bool startsALoadOrGenerate(WORD command) {
    return command == IDC_GENERATE || command == IDC_BROWSE || command == IDC_DEFAULTS;
}

// The compiler is not changed under a Generate that waits for its plan.
bool changesTheCompiler(WORD command) {
    return command == IDC_COMPILER || command == IDC_COMPILER_CLEAR;
}

void onCommand(HWND dialog, MainDialogState& state, WORD command, WORD notification) {
    if (state.busy && (startsALoadOrGenerate(command) || changesTheCompiler(command))) return;
    std::optional<BusyWhile> busy;
    if (startsALoadOrGenerate(command)) busy.emplace(state);
    switch (command) {
        case IDC_GENERATE: {
            DialogGenerateHost host(dialog, state.plans, state.mapFolder);
            try {
                generateMap(host, state.settings, state.image);
            } catch (const std::bad_alloc&) {
                // A temporary file is removed as the command unwinds.
                host.showWaitCursor(false);
                showMessageBox(dialog, outOfMemoryMessage(readLevelChoices(dialog)));
            }
            break;
        }
        case IDC_CLOSE:
            // Escape (and Close) while a plan is made stops the plan, not the program.
            if (state.plans.planning()) {
                state.plans.cancel();
            } else {
                closeDialog(dialog, state);
            }
            break;
        case IDC_BROWSE:
            browseAndLoad(dialog, state);
            break;
        case IDC_ABOUT:
            showAboutBox(state.instance, dialog);
            break;
        case IDC_MODE_WIREFRAME:
        case IDC_MODE_TRIANGLE:
        case IDC_MODE_QUAD:
        case IDC_MODE_MESH:
            keepPaneModesExclusive(dialog, command);
            invalidatePreview(dialog);
            break;
        case IDC_PREVIEW_BUTTON:
            state.plans.retry();
            invalidatePreview(dialog);
            break;
        case IDC_INTERPOLATE:
            invalidatePreview(dialog);
            break;
        case IDC_GAME_READY:
        case IDC_FIT:
            enableLevelControls(dialog);
            invalidatePreview(dialog);
            break;
        case IDC_TARGET:
            if (notification == CBN_SELCHANGE) {
                suitTexturesToGame(dialog);
                showCompiler(dialog, state);
                invalidatePreview(dialog);
            }
            break;
        case IDC_BUDGET_DETAILS:
            showBudgetDetails(dialog, state);
            break;
        case IDC_DEFAULTS:
            restoreDefaults(dialog, state);
            break;
        case IDC_COMPILER:
            chooseCompiler(dialog, state);
            invalidatePreview(dialog);
            break;
        case IDC_COMPILER_CLEAR:
            compilerOf(state.compilers, readGame(dialog)).clear();
            showCompiler(dialog, state);
            invalidatePreview(dialog);
            break;
        default:
            break;
    }
}

// Only the first file counts. A name too long for the path buffer is refused whole
// rather than cut down to some other file's name. A drop leaves the pane's picture
// alone until it is next repainted.
void onDropFiles(HWND dialog, MainDialogState& state, HDROP drop) {
    if (state.busy) {
        DragFinish(drop);
        return;
    }
    const BusyWhile busy(state);
    DragAcceptFiles(dialog, FALSE);
    std::string path;
    switch (firstDroppedName(drop, kTextCapacity, path)) {
        case DroppedName::Fits: {
            const std::string previous = dialogText(dialog, IDC_HEIGHTFIELD_PATH);
            SetDlgItemTextA(dialog, IDC_HEIGHTFIELD_PATH, path.c_str());
            if (loadChosenFile(dialog, state, path) == LoadResult::Cancelled) {
                SetDlgItemTextA(dialog, IDC_HEIGHTFIELD_PATH, previous.c_str());
            }
            break;
        }
        case DroppedName::TooLong:
            showLoadError(dialog, path);
            break;
        case DroppedName::None:
            break;
    }
    DragFinish(drop);
    DragAcceptFiles(dialog, TRUE);
}

INT_PTR onDrawItem(HWND dialog, MainDialogState& state, WPARAM controlId,
                   const DRAWITEMSTRUCT& item) {
    if (controlId != IDC_PREVIEW_PANE) return FALSE;
    // The settings come from the dialog's controls, not from the pane.
    paintPreviewAndBudget(dialog, state, item.hDC, item.rcItem);
    return TRUE;
}

// The decimal fields' arrows step their text; the control's own position is left alone.
INT_PTR onNotify(HWND dialog, const NMHDR& header) {
    if (header.code != UDN_DELTAPOS) return FALSE;
    if (!stepDecimalField(dialog, reinterpret_cast<const NMUPDOWN&>(header))) return FALSE;
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void setProgress(HWND dialog, int position) {
    SendDlgItemMessageA(dialog, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

// A compile takes seconds: the budget line says which one runs.
void showFitStep(HWND dialog, const PostedStep& step) {
    setProgress(dialog, step.position);
    if (step.compile == 0) return;
    const std::string line = "Budget: compile " + std::to_string(step.compile) + " of at most " +
                             std::to_string(step.compilesAtMost) + " (Esc stops it)...";
    SetDlgItemTextA(dialog, IDC_BUDGET, line.c_str());
}

// The plan made on its own thread has ended: the pane and the budget show it.
void onPlanEnded(HWND dialog, MainDialogState& state, WPARAM number) {
    if (!state.plans.onPlanEnded(number)) return;
    setProgress(dialog, 0);
    invalidatePreview(dialog);
}

void onDestroy(HWND dialog, MainDialogState& state) {
    state.plans.forget();  // its thread reads the image, which goes with the dialog
    DragAcceptFiles(dialog, FALSE);
    DestroyIcon(replaceClassIcon(dialog, state.savedClassIcon));
}

}  // namespace

void runMainDialog(MainDialogState& state) {
    DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, mainDialogProc,
                    reinterpret_cast<LPARAM>(&state));
}

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return onInitDialog(dialog, *reinterpret_cast<MainDialogState*>(lParam));
    }
    MainDialogState* state = stateOf(dialog);
    if (state == nullptr) return FALSE;  // messages that come before WM_INITDIALOG
    switch (message) {
        case WM_COMMAND:
            onCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
            return FALSE;
        case WM_DROPFILES:
            onDropFiles(dialog, *state, reinterpret_cast<HDROP>(wParam));
            return FALSE;
        case WM_DRAWITEM:
            return onDrawItem(dialog, *state, wParam,
                              *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        case WM_NOTIFY:
            return onNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
        case kFitStepped:
            if (state->plans.isUnderWay(wParam)) showFitStep(dialog, postedStep(lParam));
            return TRUE;
        case kPlanEnded:
            onPlanEnded(dialog, *state, wParam);
            return TRUE;
        case WM_DESTROY:
            onDestroy(dialog, *state);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace morvane
