// How long the running program takes to paint its preview pane, for a person to
// read: `morvane-wine-driver --measure-paint=100,500,999` starts morvane.exe, loads a
// heightfield and prints the paint times of each grid size in each mode.
#pragma once

#include <vector>

namespace morvane::wine {

// Grid sizes from "100,500,999"; empty when the text is not such a list.
std::vector<int> parseCellCounts(const char* text);

// Prints one line per grid size and mode; 0 when every paint was timed, else 1.
int measurePaintTimes(const std::vector<int>& cellCounts, int samples);

}  // namespace morvane::wine
