// ByteSinks for the tests: one that collects the bytes, one that fails after a while.
#pragma once

#include <string>

#include "mapfile/ByteSink.h"

namespace morvane::testing {

class StringSink : public ByteSink {
  public:
    bool write(const char* data, std::size_t size) override {
        text.append(data, size);
        ++writes;
        return true;
    }
    std::string text;
    int writes = 0;
};

class FailingSink : public ByteSink {
  public:
    bool write(const char*, std::size_t) override {
        ++writes;
        return false;
    }
    int writes = 0;
};

}  // namespace morvane::testing
