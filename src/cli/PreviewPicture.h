// The command line's preview picture: the dialog's pane drawn on the raster surface
// and written as a PNG file, whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"
#include "preview/Preview.h"

namespace morvane {

struct PictureSize {
    int width = 0;
    int height = 0;
};

constexpr int kMaxPreviewSide = 4096;

// The picture inside the dialog's pane, as "WxH".
std::string defaultPictureSize();

// "WxH" with both sides 1..kMaxPreviewSide; nothing else is taken.
std::optional<PictureSize> parsePictureSize(const std::string& text);

// The pane's picture of the terrain (none: white) for the settings and their preview
// mode, as a PNG file's bytes. With `edges`, those are drawn instead of the cells. A
// warning or error goes to standard error naming `path`; empty when encoding failed.
std::vector<std::uint8_t> previewPicturePng(const std::string& path, PictureSize size,
                                            const GenerationSettings& settings,
                                            const Terrain* terrain,
                                            const std::vector<GridEdge>* edges = nullptr);

// The names of the preview modes on the command line: wireframe, triangle, quad.
const char* previewModeName(PreviewMode mode);
std::optional<PreviewMode> previewModeNamed(const std::string& name);

}  // namespace morvane
