// The byte stream the map is written to. The writer never opens or closes it.
#pragma once

#include <cstddef>

namespace morvane {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // Returns false when the bytes could not all be written.
    virtual bool write(const char* data, std::size_t size) = 0;
};

}  // namespace morvane
