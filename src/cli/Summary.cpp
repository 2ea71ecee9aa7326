#include "cli/Summary.h"

#include "cli/LevelMessages.h"
#include "cli/PreviewPicture.h"
#include "plan/LevelBudget.h"

namespace morvane {
namespace {

std::string outputDescription(const std::string& output) {
    return output == "-" ? "the map to standard output" : output;
}

}  // namespace

void printSummary(std::FILE* to, const std::string& output, const HeightfieldImage& image,
                  const Level& level, unsigned long long bytes) {
    const GenerationSettings& s = level.settings;
    const LevelComposition& composition = level.composition;
    const long long terrain = level.terrain ? level.brushes().count() : 0;
    const long long brushes = terrain + static_cast<long long>(composition.hull.size());
    std::fprintf(to, "Wrote %s from a %d x %d heightfield: a grid of %d x %d cells, %lld brushes",
                 outputDescription(output).c_str(), int(image.width), int(image.height),
                 int(s.fieldsX), int(s.fieldsY), brushes);
    if (level.terrain) {
        const BrushExtent b = levelBounds(composition);
        std::fprintf(to, ", spanning X %d to %d, Y %d to %d and Z %d to %d", int(b.lowest.x),
                     int(b.highest.x), int(b.lowest.y), int(b.highest.y), int(b.lowest.z),
                     int(b.highest.z));
    }
    if (!composition.entities.empty()) {
        std::fprintf(to, ", with %zu point entities", composition.entities.size());
    }
    std::fprintf(to, "; %llu bytes written.\n", bytes);
    std::fputs(budgetTable(level).c_str(), to);
}

void printSimplifiedSummary(std::FILE* to, const Level& level) {
    const SimplifiedMesh* terrain = level.terrain ? level.terrain->simplified() : nullptr;
    if (terrain == nullptr) return;
    const double full = 2.0 * level.settings.fieldsX * level.settings.fieldsY;
    std::fprintf(to,
                 "Simplified: %zu terrain brushes instead of the full grid's %.0f (%.1f%%); "
                 "largest error %.2f of at most %g units.\n",
                 terrain->mesh.triangles.size(), full,
                 100.0 * double(terrain->mesh.triangles.size()) / full, terrain->largestError,
                 terrain->maxError);
    if (level.fit) std::fprintf(to, "%s\n", fitSummary(level).c_str());
}

void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    std::fprintf(to, "Wrote %s: a %d x %d pixel %s preview of %d x %d cells.\n",
                 options.preview.c_str(), size.width, size.height,
                 options.meshPreview ? "mesh" : previewModeName(s.previewMode), int(s.fieldsX),
                 int(s.fieldsY));
}

}  // namespace morvane
