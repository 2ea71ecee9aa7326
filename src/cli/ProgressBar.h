// A one-line progress bar on standard error, drawn only when that is a terminal.
#pragma once

#include <cstdint>

namespace morvane {

class ProgressBar {
  public:
    explicit ProgressBar(std::int32_t rows);
    ~ProgressBar();  // clears the line
    void rowStarted(std::int32_t row);

  private:
    void draw(int percent);
    std::int32_t rows_;
    bool enabled_;
    int shownPercent_ = -1;
};

}  // namespace morvane
