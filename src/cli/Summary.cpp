#include "cli/Summary.h"

#include "cli/PreviewPicture.h"

namespace morvane {
namespace {

std::string outputDescription(const std::string& output) {
    return output == "-" ? "the map to standard output" : output;
}

}  // namespace

void printSummary(std::FILE* to, const std::string& output, const Level& level,
                  unsigned long long bytes) {
    const GenerationSettings& s = level.settings;
    const LevelComposition& composition = level.composition;
    const bool hasCells = s.fieldsX > 0 && s.fieldsY > 0;
    const long long terrain = terrainBrushCount(s, composition);
    const long long brushes = terrain + static_cast<long long>(composition.hull.size());
    std::fprintf(to, "Wrote %s from a %d x %d heightfield: a grid of %d x %d cells, %lld brushes",
                 outputDescription(output).c_str(), int(level.image.width), int(level.image.height),
                 int(s.fieldsX), int(s.fieldsY), brushes);
    if (hasCells) {
        const LevelBounds b = levelBounds(composition.terrain, composition);
        std::fprintf(to, ", spanning X %lld to %lld, Y %lld to %lld and Z %lld to %lld",
                     static_cast<long long>(b.minX), static_cast<long long>(b.maxX),
                     static_cast<long long>(b.minY), static_cast<long long>(b.maxY),
                     static_cast<long long>(b.minZ), static_cast<long long>(b.maxZ));
    }
    if (!composition.entities.empty()) {
        std::fprintf(to, ", with %zu point entities", composition.entities.size());
    }
    std::fprintf(to, "; %llu bytes written.\n", bytes);
    if (hasCells) {
        const LevelBounds b = levelBounds(composition.terrain, composition);
        std::fprintf(to, "Compiler budget: %s.\n",
                     limitsBudget(level.limits, b, !composition.hull.empty()).c_str());
    }
}

void printSimplifiedSummary(std::FILE* to, const Level& level) {
    const SimplifiedTerrain* terrain = level.composition.simplified.get();
    if (terrain == nullptr) return;
    const double full = 2.0 * level.settings.fieldsX * level.settings.fieldsY;
    std::fprintf(to,
                 "Simplified: %zu terrain brushes instead of the full grid's %.0f (%.1f%%); "
                 "largest error %.2f of at most %g units.\n",
                 terrain->mesh.triangles.size(), full,
                 100.0 * double(terrain->mesh.triangles.size()) / full, terrain->largestError,
                 terrain->maxError);
}

void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s) {
    const PictureSize size = *parsePictureSize(options.previewSize);
    std::fprintf(to, "Wrote %s: a %d x %d pixel %s preview of %d x %d cells.\n",
                 options.preview.c_str(), size.width, size.height,
                 options.meshPreview ? "mesh" : previewModeName(s.previewMode), int(s.fieldsX),
                 int(s.fieldsY));
}

}  // namespace morvane
