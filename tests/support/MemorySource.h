// A ByteSource over bytes in memory, for the tests, the fuzzer, the benchmarks and the
// Wine driver: reads go on where the last one stopped; `failRead` plays a stream whose
// error indicator is set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/HeightfieldImage.h"

namespace morvane::testing {

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::vector<std::uint8_t> bytes, bool failRead = false)
        : bytes_(std::move(bytes)), failRead_(failRead) {}
    MemorySource(const std::uint8_t* data, std::size_t size)
        : MemorySource(std::vector<std::uint8_t>(data, data + size)) {}
    std::size_t read(std::uint8_t* destination, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, bytes_.size() - at_);
        std::copy(bytes_.begin() + at_, bytes_.begin() + at_ + count, destination);
        at_ += count;
        return count;
    }
    bool readFailed() const override { return failRead_; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failRead_;
};

}  // namespace morvane::testing
