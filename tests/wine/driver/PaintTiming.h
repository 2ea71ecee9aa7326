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

// `--measure-level`: a 1025 x 1025 16-bit PNG at 128 x 128 cells of 48 units, heights 0 to
// 512, simplified within 8 units: the paint after "Preview" (the plan and the picture), plain and
// game-ready, as the wireframe and as the mesh; then the paint after "Fit to the limits" is
// checked.
int measureLevelTimes(int samples);

}  // namespace morvane::wine
