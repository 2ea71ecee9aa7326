// The heightfield image: a fixed buffer holding the first bytes of the last Targa
// file read, its size from the header and whether the last load succeeded.
// Allocate the buffer once, then load any number of times; sample only while loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/MessageSink.h"

namespace morvane {

constexpr std::size_t heightfieldBufferSize = 262144;
constexpr std::size_t pixelDataOffset = 786;  // 18-byte header + 768-byte colour map
constexpr std::size_t maxHeightfieldPixels = heightfieldBufferSize - pixelDataOffset;

struct HeightfieldImage {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Set only by a load whose whole pixel block lies within the bytes it read, so a
    // loaded image can be sampled anywhere on its grid without leaving the buffer.
    bool loaded = false;

    // Returns false when the memory cannot be had; the image is then unusable.
    bool allocateBuffer();
};

// Where the loader reads from: one read of up to `capacity` bytes. `readFailed`
// reports the stream's error indicator after that read.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(std::uint8_t* destination, std::size_t capacity) = 0;
    virtual bool readFailed() const = 0;
};

// Loads from an open source, or reports "Can't open file." when `source` is null.
// On failure the message has already gone to `messages` and `loaded` is false.
bool loadHeightfield(HeightfieldImage& image, ByteSource* source, MessageSink& messages);

// Opens `path` for binary reading (a directory counts as unopenable) and loads it.
bool loadHeightfieldFile(HeightfieldImage& image, const char* path, MessageSink& messages);

}  // namespace morvane
