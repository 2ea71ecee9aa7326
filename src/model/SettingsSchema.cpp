/*
 * Answers questions about a setting's option, range and range wording by looking up its row in the
 * shared table.
 */
#include "model/SettingsSchema.h"

#include "model/NumberText.h"

namespace morvane {

std::string optionName(Setting which) {
    const SettingDefinition& definition = settingDefinition(which);
    return definition.option ? definition.option : std::string("--") + definition.name;
}

bool withinRange(Setting which, double value) {
    const SettingDefinition& d = settingDefinition(which);
    // An elevation of 0 is refused and 90 accepted, while an azimuth of -360 is accepted. NaN
    // fails either comparison.
    const bool aboveLeast = d.aboveMin ? value > d.min : value >= d.min;
    return aboveLeast && value <= d.max;
}

std::string rangeText(Setting which) {
    const SettingDefinition& d = settingDefinition(which);
    if (d.aboveMin) return "above " + decimalText(d.min) + " and at most " + decimalText(d.max);
    return "from " + decimalText(d.min) + " to " + decimalText(d.max);
}

}  // namespace morvane
