// Levels as the front ends plan and write them, for tests of the core.
#pragma once

#include <stdexcept>
#include <string>

#include "plan/LevelPlan.h"

namespace morvane::testing {

inline Level plannedLevel(const HeightfieldImage& image, const GenerationSettings& settings,
                          const LevelOptions& options = {}, const std::string& texture = "t") {
    LevelRequest request = levelRequest(settings, texture, options);
    PlanResult plan = planLevel(image, request);
    if (!plan.level) throw std::runtime_error("the plan gave no level");
    return std::move(*plan.level);
}

// The dialog's plain terrain map.
inline bool writePlainMap(ByteSink& sink, const GenerationSettings& settings,
                          const HeightfieldImage& image, const std::string& texture,
                          const RowStarted& rowStarted) {
    return writeLevel(sink, plannedLevel(image, settings, {}, texture), rowStarted);
}

}  // namespace morvane::testing
