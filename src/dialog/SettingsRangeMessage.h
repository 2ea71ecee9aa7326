// How the dialog words settings the map's 32-bit values cannot carry, in its fields' labels.
#pragma once

#include <string>

#include "model/SettingsRange.h"

namespace morvane {

// "Settings out of range.\n\nFields X x Units X would leave the 32-bit range of map values."
std::string settingsRangeMessage(const SettingsRangeProblem& problem);

}  // namespace morvane
