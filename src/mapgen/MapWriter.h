// The .map text of a terrain: one world entity of two triangular-prism brushes per
// grid cell, every line ending in CR LF. writeMap drives the whole file; MapWriter's
// writeLine and writeBrush are its building blocks, buffered in front of a ByteSink.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "mapgen/ByteSink.h"
#include "mapgen/OutputBuffer.h"
#include "model/GenerationSettings.h"
#include "model/HeightfieldImage.h"

namespace morvane {

struct PrismBrush {
    std::int32_t x[3];
    std::int32_t y[3];
    std::int32_t z[3];
    std::int32_t depth;  // the bottom lies this far below the top at every vertex
    std::string_view textureName;
};

class MapWriter {
  public:
    explicit MapWriter(ByteSink& sink);
    void writeLine(std::string_view text);
    void writeBrush(std::int32_t number, const PrismBrush& brush);
    // Hands the buffered bytes to the sink; false once any write has failed.
    bool flush() { return buffer_.flush(); }
    bool failed() const { return buffer_.failed(); }
    // For writers that format whole cells at once into the same stream.
    OutputBuffer& buffer() { return buffer_; }

  private:
    OutputBuffer buffer_;
};

using RowStarted = std::function<void(std::int32_t row)>;

// Writes the whole map for a loaded image. Check mapInputProblem() first. Returns
// false when the sink reported a failure; writing stops at the first one.
bool writeMap(ByteSink& sink, const GenerationSettings& settings, const HeightfieldImage& image,
              std::string_view textureName, const RowStarted& rowStarted);

}  // namespace morvane
