// Checks for the command line's number options, run on the text before CLI11 converts
// it, so that every value the option cannot take (a word, a fraction, nan, inf, a number
// past the type's range) gets one message saying what the option takes, instead of the
// converter's "Could not convert" or a range ending in the largest double's 309 digits.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "model/SettingsSchema.h"

namespace morvane {

// A finite decimal number in the setting's range, for its option: "OPTION must be a number
// from L to M" (or "above L and at most M"), or "of L or more" where the command line takes
// any larger number.
CLI::Validator settingNumber(Setting setting);

// A whole number from `least` to the largest 32-bit integer; `why` explains the least.
CLI::Validator wholeNumberFrom(const std::string& option, std::int32_t least,
                               const std::string& why);

// Each of the option's values a whole number of 32 bits.
CLI::Validator wholeNumbers(const std::string& option, const std::string& what);

}  // namespace morvane
