#include "cli/ProgressBar.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace morvane {
namespace {
constexpr int kWidth = 40;
// Small maps are written before a bar could be read.
constexpr std::int32_t kMinimumRows = 64;
}  // namespace

ProgressBar::ProgressBar(std::int32_t rows)
    : rows_(rows), enabled_(rows >= kMinimumRows && isatty(fileno(stderr))) {}

ProgressBar::~ProgressBar() {
    if (enabled_ && shownPercent_ >= 0) std::fprintf(stderr, "\r%*s\r", kWidth + 16, "");
}

void ProgressBar::rowStarted(std::int32_t row) {
    if (!enabled_) return;
    const int percent = static_cast<int>(std::int64_t{row} * 100 / rows_);
    if (percent != shownPercent_) draw(percent);
}

void ProgressBar::draw(int percent) {
    shownPercent_ = percent;
    char bar[kWidth + 1];
    const int filled = percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\rwriting [%s] %3d%%", bar, percent);
    std::fflush(stderr);
}

}  // namespace morvane
