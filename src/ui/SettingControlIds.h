// Which dialog control holds each setting, and how the numeric parameters open: the
// edit and up-down pair, the text written first and the range of the arrows. The
// position each pair opens at is the core's default for the number.
#pragma once

#include <array>
#include <cstdint>

#include "dialog/ControlValues.h"
#include "model/GenerationSettings.h"

namespace morvane {

struct ParameterControl {
    NumberSetting number;
    int editId;
    int upDownId;
    // Written before the position, which then replaces it: for the two grid counts
    // the dialog briefly shows "8" before the position 10 overwrites it.
    const char* initialText;
    std::int16_t rangeLow;
    std::int16_t rangeHigh;
};

// In the order the dialog initialises them.
extern const std::array<ParameterControl, kNumberSettingCount> kParameterControls;

int editIdOf(NumberSetting number);
int buttonIdOf(Toggle toggle);

}  // namespace morvane
