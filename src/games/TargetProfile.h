// What a target decides: its compiler's limits with their sources, how the compiler is run
// for it, and the larger target to suggest when a level outgrows it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "compiler/CompilerLimit.h"
#include "games/Game.h"

namespace morvane {

// One program run on the map (or on the previous stage's level), with its options.
struct CompilerStage {
    const char* stage;      // "bsp", "vis", "light"
    const char* program;    // as the compiler's folder names it
    const char* arguments;  // before the map's name
};

struct TargetProfile {
    Target target;
    Game game;
    const char* name;      // on the command line
    const char* title;     // in messages
    const char* engines;   // in the dialog's list of engines
    const char* format;    // its format, in remedies: "choose the BSP2 format as the engine"
    const char* loadedBy;  // the engines that load it, in remedies
    LimitsTable limits;
    std::vector<CompilerStage> stages;  // in the order they run, from the game's folder
    // A target of the same game whose larger format takes more; none for the largest.
    std::optional<Target> larger;

    const CompilerLimitEntry& operator[](CompilerLimit limit) const { return limits[limit]; }
};

const TargetProfile& targetProfile(Target target);
extern const std::array<Target, 4> kTargets;

}  // namespace morvane
