// The heightfield model that every format's reader fills and the samplers read: decoded
// samples of 8 or 16 bits with their largest value, row 0 the picture's top row (the
// terrain's north edge), and the source that readers take their bytes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/MessageSink.h"

namespace morvane {

// The Targa reader takes its file in chunks of 256 KiB.
constexpr std::size_t kTargaChunkBytes = 262144;
// A fixed sample store holds as many bytes as fit in one such chunk behind the header and
// colour map of the usual 8-bit Targa (511 x 511 one-byte samples fit, 512 x 512 do not), so
// that such a picture comes, with its prefix, in the reader's first chunk.
constexpr std::size_t kTargaPrefixBytes = 786;  // 18-byte header + 768-byte colour map
constexpr std::size_t kFixedStoreBytes = kTargaChunkBytes - kTargaPrefixBytes;

// Images whose store each load sizes for itself (both front ends'): at most 16384 x
// 16384 samples, 8192 x 8192 where the address space has 32 bits.
constexpr std::uint64_t kMaxLargeImagePixels =
    sizeof(void*) >= 8 ? std::uint64_t{16384} * 16384 : std::uint64_t{8192} * 8192;

// Memory for decoded samples. A fixed store is allocated once and reused by every load,
// which then never allocates; otherwise each load brings a block of its picture's size.
class SampleStore {
  public:
    using Release = void (*)(void*);

    // Returns false when the memory cannot be had.
    bool allocateFixed(std::size_t bytes);
    bool isFixed() const { return fixedCapacity_ > 0; }
    std::size_t fixedCapacity() const { return fixedCapacity_; }

    // Room for `bytes` bytes: the fixed block, or a new block replacing the old one
    // (which is freed first). Null when the memory cannot be had or does not fit.
    std::uint8_t* reserve(std::size_t bytes);
    // Gives back what lies beyond the first `bytes` bytes of a block from `reserve`.
    void shrink(std::size_t bytes);

    const std::uint8_t* data() const { return memory_.get(); }
    std::uint8_t* data() { return memory_.get(); }

  private:
    std::unique_ptr<std::uint8_t, Release> memory_{nullptr, nullptr};
    std::size_t fixedCapacity_ = 0;
};

struct HeightfieldImage {
    SampleStore samples;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerSample = 1;   // 1 or 2; two-byte samples in the machine's order
    std::uint32_t largestValue = 255;  // V: 255 or 65535, the value that stands for zHigh
    // Set only by a load that filled all width x height samples, so a loaded image can be
    // sampled anywhere on its grid without leaving the store.
    bool loaded = false;

    // A fixed store of kFixedStoreBytes bytes, allocated once before any load, for callers
    // that load picture after picture without allocating again (the fuzzer, benchmarks,
    // tools). Returns false when the memory cannot be had; the image is then unusable.
    bool allocateBuffer();

    // The most pixels a load may bring in samples of `sampleBytes` bytes.
    std::uint64_t pixelLimit(std::int32_t sampleBytes) const;

    // Row 0 is the top of the picture; callers keep within width x height.
    std::uint32_t sample(std::int64_t row, std::int64_t column) const {
        const std::int64_t at = row * width + column;
        if (bytesPerSample == 1) return samples.data()[at];
        std::uint16_t value;
        std::memcpy(&value, samples.data() + 2 * at, sizeof value);
        return value;
    }
};

// Where the readers read from. `read` hands over the next bytes, up to `capacity`;
// fewer only at the end of the data or after an error. `readFailed` reports the
// stream's error indicator after the reads so far.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(std::uint8_t* destination, std::size_t capacity) = 0;
    virtual bool readFailed() const = 0;
};

// A file opened for binary reading, closed with the object. A directory counts as
// unopenable.
class FileSource : public ByteSource {
  public:
    explicit FileSource(const char* path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Why the file could not be opened, as the system words it; empty when open.
    const std::string& openError() const { return openError_; }
    std::size_t read(std::uint8_t* destination, std::size_t capacity) override;
    bool readFailed() const override;

  private:
    std::FILE* file_ = nullptr;
    std::string openError_;
};

}  // namespace morvane
