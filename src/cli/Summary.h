// What --summary prints: the map written and the compiler's budget for it, the
// simplification, the preview picture.
#pragma once

#include <cstdio>
#include <string>

#include "cli/CommandLineOptions.h"
#include "plan/LevelPlan.h"

namespace morvane {

void printSummary(std::FILE* to, const std::string& output, const HeightfieldImage& image,
                  const Level& level, unsigned long long bytes);
void printSimplifiedSummary(std::FILE* to, const Level& level);
void printPreviewSummary(std::FILE* to, const Options& options, const GenerationSettings& s);

}  // namespace morvane
