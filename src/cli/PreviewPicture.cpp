#include "cli/PreviewPicture.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "cli/Messages.h"
#include "cli/PrintableText.h"
#include "preview/Preview.h"
#include "preview/ProjectionFrame.h"
#include "preview/RasterSurface.h"

namespace morvane {
namespace {

// The dialog's preview pane is 200 x 152 dialog units with a one-pixel border. With
// "MS Sans Serif" 8 pt at 96 DPI a dialog unit pair of 4 x 8 is 6 x 13 pixels, so the
// pane is 300 x 247 pixels and the picture inside the border 298 x 245.
constexpr int kPaneWidth = 200 * 6 / 4 - 2;
constexpr int kPaneHeight = 152 * 13 / 8 - 2;

}  // namespace

std::string defaultPictureSize() {
    return std::to_string(kPaneWidth) + "x" + std::to_string(kPaneHeight);
}

namespace {

// One side: decimal digits only, 1 to kMaxPreviewSide, read without overflow.
std::optional<int> parseSide(std::string_view text) {
    int side = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, side);
    if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || stop != end ||
        side < 1 || side > kMaxPreviewSide) {
        return {};
    }
    return side;
}

}  // namespace

std::optional<PictureSize> parsePictureSize(const std::string& text) {
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) return {};
    const std::string_view whole(text);
    const auto width = parseSide(whole.substr(0, cross));
    const auto height = parseSide(whole.substr(cross + 1));
    if (!width || !height) return {};
    return PictureSize{*width, *height};
}

std::vector<std::uint8_t> previewPicturePng(const std::string& path, PictureSize size,
                                            const GenerationSettings& settings,
                                            const Terrain* terrain,
                                            const std::vector<GridEdge>* edges) {
    RasterSurface surface(size.width, size.height);
    const SurfaceRect rect{0, 0, size.width, size.height};
    if (edges != nullptr) {
        drawEdgesPreview(surface, rect, settings, terrain, *edges);
    } else {
        drawPreview(surface, rect, settings, terrain);
    }
    // The dialog would show a white pane as well; on a terminal say why it is white.
    if (terrain == nullptr || !makeProjectionFrame(settings, rect)) {
        std::fprintf(stderr, "%s: %s: warning: nothing to draw with these settings\n", kProgramName,
                     printable(path).c_str());
    }
    std::vector<std::uint8_t> png = encodePng(surface);
    if (png.empty()) printError(path, "Error while encoding the preview picture.");
    return png;
}

std::optional<PreviewMode> previewModeNamed(const std::string& name) {
    for (const PreviewMode mode :
         {PreviewMode::Wireframe, PreviewMode::HiddenTriangle, PreviewMode::HiddenQuad}) {
        if (name == previewModeName(mode)) return mode;
    }
    return {};
}

const char* previewModeName(PreviewMode mode) {
    switch (mode) {
        case PreviewMode::Wireframe:
            return "wireframe";
        case PreviewMode::HiddenTriangle:
            return "triangle";
        case PreviewMode::HiddenQuad:
            return "quad";
    }
    return "";
}

}  // namespace morvane
