// The preview pane's picture: drawn by the core into memory with GDI's pixel rules
// and put on the pane in one blit. The last picture is kept with what it was drawn for,
// so that a repaint asking the same of it (the pane uncovered, "Preview" pressed again)
// puts it up again instead of drawing it anew.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "model/GenerationSettings.h"
#include "model/Terrain.h"

namespace morvane {

// What one picture shows.
struct PaneContent {
    GenerationSettings settings;       // with the preview mode it is drawn in
    const Terrain* terrain = nullptr;  // none: the pane stays white
    bool meshEdges = false;            // the edges of the terrain's triangles in place of its cells
    std::uint64_t terrainVersion = 0;  // changes whenever `terrain` may show something else
};

class PanePicture {
  public:
    // Paints `item` of `context` with the picture of `content`.
    void paint(HDC context, const RECT& item, const PaneContent& content);

    // Puts up the last picture again, whatever it was drawn for (white before any): while
    // the plan of a new one is made.
    void paintKept(HDC context, const RECT& item) const;

    // The image was loaded again, or failed to load: the kept picture no longer shows it.
    void imageChanged() { reusable_ = false; }

  private:
    bool shows(const RECT& item, const PaneContent& content) const;
    void draw(const RECT& item, const PaneContent& content);
    void blit(HDC context, const RECT& item) const;

    // What the kept picture was drawn for, while it showed a terrain.
    bool reusable_ = false;
    RECT item_{};
    GenerationSettings settings_;
    bool meshEdges_ = false;
    std::uint64_t terrainVersion_ = 0;
    // The last picture drawn, from the context's origin to the item's far corner, as
    // 32-bit DIB pixels, rows top down.
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace morvane
