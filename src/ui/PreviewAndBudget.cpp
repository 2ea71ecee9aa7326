#include "ui/PreviewAndBudget.h"

#include <new>
#include <optional>

#include "dialog/BudgetWords.h"
#include "dialog/SettingsRangeMessage.h"
#include "model/SettingsRange.h"
#include "plan/LevelBudget.h"
#include "preview/Preview.h"
#include "resource.h"
#include "ui/LevelOptionControls.h"
#include "ui/MessageBoxSink.h"
#include "ui/SettingsReadout.h"

namespace morvane {
namespace {

// The last paragraph of a message, as a line says it.
std::string lastParagraph(const std::string& message) {
    const std::size_t at = message.rfind("\n\n");
    return at == std::string::npos ? message : message.substr(at + 2);
}

// Only a changed text is set, so that a repaint of the pane does not make the lines flicker.
void showText(HWND dialog, int id, const std::string& text) {
    if (dialogText(dialog, id) != text) SetDlgItemTextA(dialog, id, text.c_str());
}

// The level the plan holds: its own, or the one a fit that found nothing tried last.
const Level* plannedLevel(const PlanResult& plan) {
    if (plan.level) return &*plan.level;
    if (plan.problem && plan.problem->attempt) return &*plan.problem->attempt;
    return nullptr;
}

const Terrain* plannedTerrain(const PlanResult& plan) {
    const Level* level = plannedLevel(plan);
    return level && level->terrain ? &*level->terrain : nullptr;
}

// While a plan is made on its own thread; a fit's compiles say themselves as each starts.
std::string planningLine(const LevelChoices& choices, bool compiling) {
    if (compiling && !choices.fit) return "Budget: compiling the level (Esc stops it)...";
    return choices.fit ? "Budget: fitting to the limits (Esc stops it)..."
                       : "Budget: planning the level (Esc stops it)...";
}

// The picture of the plan's terrain; a plan without terrain still leaves the seed's modes
// the terrain they draw.
void paintPane(HWND dialog, MainDialogState& state, HDC context, const RECT& item,
               const PlanResult* plan, std::string& budget) {
    const GenerationSettings& settings = state.settings;
    const bool meshEdges = readPaneMode(dialog) == PaneMode::Mesh;
    std::optional<Terrain> sampled;
    const Terrain* terrain = plan ? plannedTerrain(*plan) : nullptr;
    if (terrain == nullptr && (sampled = previewTerrain(state.image, settings))) {
        terrain = &*sampled;
    }
    try {
        state.panePicture.paint(context, item,
                                {settings, terrain, meshEdges, state.plans.version()});
    } catch (const std::bad_alloc&) {
        // The mesh's edges, or the full grid's triangles, did not fit: the pane stays blank.
        FillRect(context, &item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        budget = outOfMemoryBudgetLine(readLevelChoices(dialog));
    }
}

}  // namespace

void paintPreviewAndBudget(HWND dialog, MainDialogState& state, HDC context, const RECT& item) {
    const HeightfieldImage& image = state.image;
    GenerationSettings& settings = state.settings;
    const PaneMode mode = readPaneMode(dialog);
    const PlanResult* plan = nullptr;
    bool waiting = false;  // for a plan under way, or for one the user stopped
    std::string budget = "Budget: no heightfield loaded";
    if (image.loaded) {
        const SettingsReadout controls(dialog);
        readSettings(controls, settings);
        readPreviewMode(controls, settings);
        // The mesh is drawn as lines, in the wireframe's pen.
        if (mode == PaneMode::Mesh) settings.previewMode = PreviewMode::Wireframe;
        const std::optional<SettingsRangeProblem> problem = settingsRangeProblem(settings, image);
        if (!problem) {
            const LevelChoices choices = readLevelChoices(dialog);
            try {
                plan =
                    state.plans.planFor(image, settings, dialogText(dialog, IDC_TEXTURE), choices);
                waiting = plan == nullptr || plan->cancelled();
                budget = plan ? budgetLine(*plan) : planningLine(choices, state.plans.compiling());
            } catch (const std::bad_alloc&) {
                budget = outOfMemoryBudgetLine(choices);
            }
        } else {
            budget = "Budget: " + lastParagraph(settingsRangeMessage(*problem));
        }
    }
    if (waiting) {
        // The picture is drawn once the plan is made.
        state.panePicture.paintKept(context, item);
    } else {
        paintPane(dialog, state, context, item, plan, budget);
    }
    showText(dialog, IDC_BUDGET, budget);
    showText(dialog, IDC_FIT_FOUND, plan && !waiting ? fitFoundText(*plan) : "");
}

void showBudgetDetails(HWND dialog, const MainDialogState& state) {
    const PlanResult* plan = state.plans.last();
    const Level* level = plan ? plannedLevel(*plan) : nullptr;
    std::string table;
    if (level) table = budgetTable(*level);
    if (table.empty()) table = dialogText(dialog, IDC_BUDGET) + "\n";
    table.pop_back();  // the last line's end
    if (const std::string fit = level ? fitNote(*level) : ""; !fit.empty()) table += "\n\n" + fit;
    if (const std::string starts = level ? startsNote(*level) : ""; !starts.empty()) {
        table += "\n\n" + starts;
    }
    showMessageBox(dialog, table);
}

}  // namespace morvane
