#include "model/GenerationSettings.h"

namespace morvane {

bool operator==(const GenerationSettings& a, const GenerationSettings& b) {
    return a.fieldsX == b.fieldsX && a.fieldsY == b.fieldsY && a.unitsX == b.unitsX &&
           a.unitsY == b.unitsY && a.unitsZ == b.unitsZ && a.zLow == b.zLow && a.zHigh == b.zHigh &&
           a.interpolate == b.interpolate && a.previewMode == b.previewMode;
}

const std::array<const char*, 13> kTextureNames = {
    "e1u1/c_met11_2", "e1u1/c_met5_1", "e1u1/doorbot",   "e1u1/flat1_2",  "e1u1/floor3_1",
    "e1u1/florr1_5",  "e1u1/grass1_8", "e1u1/metal1_3",  "e1u1/redfield", "e1u1/rocks16_2",
    "e1u1/rocks19_1", "e1u1/tram01_1", "e1u1/wtroof4_5",
};

namespace {

// For const and non-const settings alike.
template <typename Settings>
auto& numberIn(Settings& s, NumberSetting number) {
    switch (number) {
        case NumberSetting::UnitsX:
            return s.unitsX;
        case NumberSetting::UnitsY:
            return s.unitsY;
        case NumberSetting::UnitsZ:
            return s.unitsZ;
        case NumberSetting::FieldsX:
            return s.fieldsX;
        case NumberSetting::FieldsY:
            return s.fieldsY;
        case NumberSetting::ZHigh:
            return s.zHigh;
        case NumberSetting::ZLow:
            break;
    }
    return s.zLow;
}

bool isGridCount(NumberSetting number) {
    return number == NumberSetting::FieldsX || number == NumberSetting::FieldsY;
}

}  // namespace

std::int32_t numberOf(const GenerationSettings& settings, NumberSetting number) {
    return numberIn(settings, number);
}

std::int32_t applyFieldsRule(std::int32_t value) {
    return static_cast<std::uint32_t>(value) < 2u ? 2 : value;
}

void setEnteredNumber(GenerationSettings& settings, NumberSetting number, std::int32_t entered) {
    numberIn(settings, number) = isGridCount(number) ? applyFieldsRule(entered) : entered;
}

GenerationSettings initialSettings() {
    GenerationSettings settings;
    for (std::size_t i = 0; i < kNumberSettingCount; ++i) {
        setEnteredNumber(settings, NumberSetting(i), defaultValue(NumberSetting(i)));
    }
    settings.interpolate = true;
    settings.previewMode = PreviewMode::Wireframe;
    return settings;
}

}  // namespace morvane
