#include "PaintTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "PreviewPictures.h"
#include "RunningProgram.h"
#include "TargaWriter.h"
#include "TestFiles.h"
#include "preview/RasterSurface.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kPaintWaitMs = 120000;  // far beyond the slowest paint ever seen
constexpr int kImageSide = 511;        // the largest square heightfield the loader takes

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns once the receiver's thread has handled the message, however long it is busy.
bool sendAndWait(HWND window, UINT message) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, message, 0, 0, SMTO_NORMAL, kPaintWaitMs, &result) != 0;
}

// The paint validates the pane when it begins; a message sent after that is handled
// only when the paint is over, since drawing the pane handles no messages.
bool waitForPaintToEnd(HWND dialog, HWND pane) {
    const auto start = Clock::now();
    while (GetUpdateRect(pane, nullptr, FALSE)) {
        if (millisecondsSince(start) > kPaintWaitMs) return false;
        Sleep(1);
    }
    return sendAndWait(dialog, WM_NULL);
}

// Milliseconds from `request` (which marks the pane for painting) to the end of the paint.
template <typename Request>
std::optional<double> timePaint(HWND dialog, Request request) {
    HWND pane = GetDlgItem(dialog, IDC_PREVIEW_PANE);
    if (!waitForPaintToEnd(dialog, pane)) return {};
    const auto start = Clock::now();
    if (!request()) return {};
    if (!waitForPaintToEnd(dialog, pane)) return {};
    return millisecondsSince(start);
}

// A click on "Preview", sent so that it has been handled when the send returns.
std::optional<double> timePreviewClick(HWND dialog) {
    return timePaint(dialog,
                     [&] { return sendAndWait(GetDlgItem(dialog, IDC_PREVIEW_BUTTON), BM_CLICK); });
}

// What the platform does when the pane is uncovered.
std::optional<double> timeUncover(HWND dialog) {
    HWND pane = GetDlgItem(dialog, IDC_PREVIEW_PANE);
    return timePaint(dialog, [&] {
        return RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE) != 0;
    });
}

// How long the dialog stays busy once a paint has ended: a second paint queued behind
// the first shows here.
std::optional<double> timeBusyAfter(HWND dialog) {
    Sleep(50);
    const auto start = Clock::now();
    if (!waitForPaintToEnd(dialog, GetDlgItem(dialog, IDC_PREVIEW_PANE))) return {};
    return millisecondsSince(start);
}

// The dialog's values, each read from the program once, so that timing the core's
// drawing leaves out the reads from another process.
class RememberedValues : public ControlValues {
  public:
    explicit RememberedValues(HWND dialog) : live_(dialog) {}
    std::int32_t intValue(NumberSetting number) const override {
        return remembered(ints_, int(number), [&] { return live_.intValue(number); });
    }
    bool isChecked(Toggle toggle) const override {
        return remembered(checks_, int(toggle), [&] { return live_.isChecked(toggle); });
    }

  private:
    template <typename Value, typename Read>
    static Value remembered(std::map<int, Value>& values, int id, Read read) {
        auto found = values.find(id);
        if (found == values.end()) found = values.emplace(id, read()).first;
        return found->second;
    }

    DialogValues live_;
    mutable std::map<int, std::int32_t> ints_;
    mutable std::map<int, bool> checks_;
};

double timeCoreDrawing(HWND dialog, const HeightfieldImage& image) {
    RECT client{};
    GetClientRect(GetDlgItem(dialog, IDC_PREVIEW_PANE), &client);
    const RememberedValues values(dialog);
    drawOnRaster(values, image, client.right, client.bottom);  // reads the values
    const auto start = Clock::now();
    drawOnRaster(values, image, client.right, client.bottom);
    return millisecondsSince(start);
}

struct Mode {
    int radioId;
    const char* name;
};

void setCells(HWND dialog, int cells) {
    const std::string text = std::to_string(cells);
    setControlText(dialog, IDC_FIELDS_X, text);
    setControlText(dialog, IDC_FIELDS_Y, text);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timings {
    std::vector<double> fullPaint;     // "Preview" after the grid has changed
    std::vector<double> previewAgain;  // "Preview" once more, nothing changed
    std::vector<double> uncover;       // the platform's repaint, nothing changed
    std::vector<double> busyAfter;     // the dialog's work left once a paint has ended
};

// Each full paint follows a paint of a 2 x 2 grid, so that its picture is new.
bool measureOne(HWND dialog, int cells, int samples, Timings& timings) {
    for (int i = 0; i < samples; ++i) {
        setCells(dialog, 2);
        if (!timePreviewClick(dialog)) return false;
        setCells(dialog, cells);
        const auto full = timePreviewClick(dialog);
        const auto busy = timeBusyAfter(dialog);
        const auto again = timePreviewClick(dialog);
        const auto uncover = timeUncover(dialog);
        if (!full || !busy || !again || !uncover) return false;
        timings.fullPaint.push_back(*full);
        timings.busyAfter.push_back(*busy);
        timings.previewAgain.push_back(*again);
        timings.uncover.push_back(*uncover);
    }
    return true;
}

bool loadImage(const RunningProgram& program, HWND dialog, const std::string& path) {
    PostMessageA(GetDlgItem(dialog, IDC_BROWSE), BM_CLICK, 0, 0);
    const FileDialog open = FileDialog::waitFor(program, "Open");
    if (!open.exists()) return false;
    open.choose(path);
    return open.waitUntilClosed();
}

bool selectMode(HWND dialog, const Mode& mode) {
    setCells(dialog, 2);
    return timePaint(dialog,
                     [&] { return sendAndWait(GetDlgItem(dialog, mode.radioId), BM_CLICK); })
               .has_value() &&
           isChecked(dialog, mode.radioId);
}

// The program keeps its settings here, so that no earlier run's are measured.
std::string emptySettingsFolder(const ScratchFolder& scratch) {
    const std::string folder = scratch.file("appdata");
    makeFolders(folder);
    return folder;
}

// A click on a check box, sent so that it has been handled when the send returns.
std::optional<double> timeClick(HWND dialog, int id) {
    return timePaint(dialog, [&] { return sendAndWait(GetDlgItem(dialog, id), BM_CLICK); });
}

// Each paint follows one of a 2 x 2 grid, so that its plan and its picture are new.
std::optional<double> timeNewPreview(HWND dialog, int cells) {
    setCells(dialog, 2);
    if (!timePreviewClick(dialog)) return {};
    setCells(dialog, cells);
    return timePreviewClick(dialog);
}

struct LevelStep {
    const char* what;
    std::vector<double> times;
};

}  // namespace

int measureLevelTimes(int samples) {
    constexpr int kCells = 128;
    ScratchFolder scratch("LevelTiming");
    const std::string imagePath = scratch.file("terrain.png");
    RunningProgram program(quoted(programPath()), scratch.path(), emptySettingsFolder(scratch));
    HWND dialog = program.started() ? program.waitForWindow(kMainCaption) : nullptr;
    if (!writeBytes(imagePath, hillsPng16(1025, 1025)) || dialog == nullptr ||
        !loadImage(program, dialog, imagePath)) {
        std::fprintf(stderr, "could not start %s with %s loaded\n", programPath().c_str(),
                     imagePath.c_str());
        return 1;
    }
    setControlText(dialog, IDC_UNITS_X, "48");
    setControlText(dialog, IDC_UNITS_Y, "48");
    setControlText(dialog, IDC_Z_LOW, "0");
    setControlText(dialog, IDC_Z_HIGH, "512");
    setControlText(dialog, IDC_MAX_ERROR, "8");
    LevelStep steps[] = {{"Preview, wireframe", {}},
                         {"Preview, mesh", {}},
                         {"Preview, game-ready, wireframe", {}},
                         {"Fit to the limits checked, game-ready", {}}};
    std::string found;
    for (int i = 0; i < samples; ++i) {
        const auto wireframe = timeNewPreview(dialog, kCells);
        const auto mesh =
            timeClick(dialog, IDC_MODE_MESH) ? timeNewPreview(dialog, kCells) : std::nullopt;
        const bool ready =
            timeClick(dialog, IDC_MODE_WIREFRAME) && timeClick(dialog, IDC_GAME_READY).has_value();
        const auto gameReady = ready ? timeNewPreview(dialog, kCells) : std::nullopt;
        const auto fit = timeClick(dialog, IDC_FIT);
        found = controlText(dialog, IDC_FIT_FOUND);
        // Back as it was: neither game-ready nor fitted.
        if (!wireframe || !mesh || !gameReady || !fit || !timeClick(dialog, IDC_FIT) ||
            !timeClick(dialog, IDC_GAME_READY)) {
            std::fprintf(stderr, "a paint did not come to an end\n");
            return 1;
        }
        for (auto [step, time] : {std::pair{&steps[0], *wireframe}, std::pair{&steps[1], *mesh},
                                  std::pair{&steps[2], *gameReady}, std::pair{&steps[3], *fit}}) {
            step->times.push_back(time);
        }
    }
    std::printf(
        "Level paints of %s, a 1025 x 1025 16-bit PNG at %d x %d cells of 48 units, "
        "heights 0 to 512, max error 8, median of %d, in ms:\n",
        programPath().c_str(), kCells, kCells, samples);
    for (const LevelStep& step : steps) {
        std::printf("%-40s %10.1f\n", step.what, median(step.times));
    }
    std::printf("Fit to the limits: %s\n", found.c_str());
    return 0;
}

std::vector<int> parseCellCounts(const char* text) {
    std::vector<int> counts;
    while (*text != '\0') {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end == text || value < 2 || value > 999 || (*end != ',' && *end != '\0')) return {};
        counts.push_back(int(value));
        text = *end == ',' ? end + 1 : end;
    }
    return counts;
}

int measurePaintTimes(const std::vector<int>& cellCounts, int samples) {
    ScratchFolder scratch("PaintTiming");
    const std::vector<std::uint8_t> bytes = hillsImage(kImageSide, kImageSide);
    const std::string imagePath = scratch.file("hills.tga");
    RunningProgram program(quoted(programPath()), scratch.path(), emptySettingsFolder(scratch));
    HWND dialog = program.started() ? program.waitForWindow(kMainCaption) : nullptr;
    if (!writeBytes(imagePath, bytes) || dialog == nullptr ||
        !loadImage(program, dialog, imagePath)) {
        std::fprintf(stderr, "could not start %s with %s loaded\n", programPath().c_str(),
                     imagePath.c_str());
        return 1;
    }
    const HeightfieldImage image = loadWithCore(bytes);
    const Mode modes[] = {{IDC_MODE_WIREFRAME, "wireframe"},
                          {IDC_MODE_TRIANGLE, "triangle"},
                          {IDC_MODE_QUAD, "quad"}};
    std::printf("Preview paints of %s, %d x %d-pixel hills, median of %d, in ms:\n",
                programPath().c_str(), kImageSide, kImageSide, samples);
    std::printf("%-9s %-10s %10s %10s %10s %10s %10s\n", "cells", "mode", "full", "busy after",
                "again", "uncovered", "core only");
    for (const Mode& mode : modes) {
        if (!selectMode(dialog, mode)) return 1;
        for (int cells : cellCounts) {
            Timings timings;
            if (!measureOne(dialog, cells, samples, timings)) {
                std::fprintf(stderr, "no paint of %d cells came to an end\n", cells);
                return 1;
            }
            const double core = timeCoreDrawing(dialog, image);
            const std::string grid = std::to_string(cells) + "x" + std::to_string(cells);
            std::printf("%-9s %-10s %10.1f %10.1f %10.1f %10.1f %10.1f\n", grid.c_str(), mode.name,
                        median(timings.fullPaint), median(timings.busyAfter),
                        median(timings.previewAgain), median(timings.uncover), core);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace morvane::wine
