// The level a run of the command line writes: composed around the loaded terrain as the
// options ask, simplified when they ask for it, counted as the compiler will count it,
// and checked against the compiler's limits before anything is written.
#pragma once

#include <vector>

#include "cli/CommandLineOptions.h"
#include "mapgen/LevelComposition.h"
#include "mapgen/LimitsCheck.h"
#include "preview/Preview.h"

namespace morvane {

struct Level {
    const GenerationSettings& settings;
    const HeightfieldImage& image;
    LevelComposition composition;
    LimitsEstimate limits;  // what the compiler will count, for levels with cells
};

// The level the options describe, counted as the compiler will count it. False, with the
// reason given on standard error, when its coordinates leave 32 bits or --fit finds no
// error bound.
bool composeLevelFor(const Options& options, Level& level);

// What the compiler would refuse, said on standard error. With --strict that is an error:
// false, and nothing may be written.
bool passesLimitsCheck(const Options& options, const Level& level);

// The edges a mesh preview draws: the simplified triangles', else the full grid's.
std::vector<GridEdge> previewEdges(const Level& level);

}  // namespace morvane
