// Bytes gathered in memory in front of a ByteSink and handed on in large writes.
// Ask for room with reserve(), write up to that many bytes at the position it returns,
// then commit() the end of what was written. The first failed write is remembered.
#pragma once

#include <cstddef>
#include <vector>

#include "mapfile/ByteSink.h"

namespace morvane {

class OutputBuffer {
  public:
    OutputBuffer(ByteSink& sink, std::size_t capacity) : sink_(sink), bytes_(capacity) {}

    char* reserve(std::size_t size) {
        if (bytes_.size() - used_ < size) flush();
        if (bytes_.size() < size) bytes_.resize(size);
        return bytes_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }

    // Hands the gathered bytes to the sink; false once any write has failed.
    bool flush() {
        if (used_ > 0 && !failed_) failed_ = !sink_.write(bytes_.data(), used_);
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }

  private:
    ByteSink& sink_;
    std::vector<char> bytes_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace morvane
