// A map file that appears whole or not at all. Bytes go to a temporary file in the
// target's folder, which replaces the target only after every write and the close
// succeeded. A target that exists and is not a regular file (a device, a pipe) is
// written directly and never replaced. Call open(), write through sink(), then commit().
#pragma once

#include <cstdio>
#include <string>

#include "mapgen/ByteSink.h"

namespace morvane {

class MapFileOutput {
  public:
    explicit MapFileOutput(std::string targetPath);
    ~MapFileOutput();  // removes the temporary file unless committed
    MapFileOutput(const MapFileOutput&) = delete;
    MapFileOutput& operator=(const MapFileOutput&) = delete;

    bool open();
    ByteSink& sink() { return sink_; }
    // Closes and puts the file in place. False when anything failed on the way; the
    // target is then as it was before.
    bool commit();
    const std::string& errorText() const { return error_; }

  private:
    class FileSink : public ByteSink {
      public:
        bool write(const char* data, std::size_t size) override;
        std::FILE* file = nullptr;
        int writeError = 0;  // errno of the first failed write
    };

    void discard();
    std::string target_;
    std::string temporary_;  // empty when writing the target directly
    FileSink sink_;
    std::string error_;
};

}  // namespace morvane
