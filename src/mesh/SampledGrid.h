// The mesh input for a loaded heightfield: every vertex height as the map writer gives it
// (vertexHeight, smoothing and all), so a mesh and the full-resolution map agree.
#pragma once

#include "mesh/HeightGrid.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane::mesh {

// For a loaded image and settings that pass settingsRangeProblem with positive counts.
HeightGrid sampleHeightGrid(const HeightfieldImage& image, const GenerationSettings& settings);

}  // namespace morvane::mesh
