// The generation settings: the record every consumer reads, its numbers by name, the
// values every front end opens with, and the rule a grid count is read by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/SettingsSchema.h"

namespace morvane {

enum class PreviewMode : std::int32_t { Wireframe = 0, HiddenTriangle = 1, HiddenQuad = 2 };

struct GenerationSettings {
    std::int32_t fieldsX = 0;
    std::int32_t fieldsY = 0;
    std::int32_t unitsX = 0;
    std::int32_t unitsY = 0;
    std::int32_t unitsZ = 0;
    std::int32_t zLow = 0;
    std::int32_t zHigh = 0;
    bool interpolate = true;
    PreviewMode previewMode = PreviewMode::Wireframe;
};

bool operator==(const GenerationSettings& a, const GenerationSettings& b);
inline bool operator!=(const GenerationSettings& a, const GenerationSettings& b) {
    return !(a == b);
}

// The seven numbers of the settings, for the front ends that hold them by name and for
// the problems that name them.
enum class NumberSetting { UnitsX, UnitsY, UnitsZ, FieldsX, FieldsY, ZHigh, ZLow };
constexpr std::size_t kNumberSettingCount = 7;

std::int32_t numberOf(const GenerationSettings& settings, NumberSetting number);

// 0 and 1 become 2; a negative count stays, because the comparison is unsigned.
std::int32_t applyFieldsRule(std::int32_t value);

// Sets a number to the value a front end read for it: the two grid counts through
// applyFieldsRule, the others as they are.
void setEnteredNumber(GenerationSettings& settings, NumberSetting number, std::int32_t entered);

// Each number's row in the settings' schema, which holds its name, help and default.
constexpr std::array<Setting, kNumberSettingCount> kNumberSettingRows = {
    Setting::UnitsX,  Setting::UnitsY, Setting::UnitsZ, Setting::FieldsX,
    Setting::FieldsY, Setting::ZHigh,  Setting::ZLow,
};
constexpr Setting settingOf(NumberSetting number) {
    return kNumberSettingRows[static_cast<std::size_t>(number)];
}
// The value a number has when a front end opens: the dialog's up-down positions and
// the command line's option defaults.
constexpr std::int32_t defaultValue(NumberSetting number) {
    return static_cast<std::int32_t>(settingDefault(settingOf(number)));
}

extern const std::array<const char*, 13> kTextureNames;

// What a front end holds right after it has opened: the default numbers, smoothing on, the
// preview a wireframe.
GenerationSettings initialSettings();

}  // namespace morvane
