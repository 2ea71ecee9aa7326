#include "model/GenerationSettings.h"

#include <cctype>
#include <cstdint>
#include <limits>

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

std::int32_t applyFieldsRule(std::int32_t value) {
    return static_cast<std::uint32_t>(value) < 2u ? 2 : value;
}

void readSettings(const ControlValues& controls, GenerationSettings& settings) {
    settings.unitsX = controls.intValue(NumberField::UnitsX);
    settings.unitsY = controls.intValue(NumberField::UnitsY);
    settings.unitsZ = controls.intValue(NumberField::UnitsZ);
    settings.fieldsX = applyFieldsRule(controls.intValue(NumberField::FieldsX));
    settings.fieldsY = applyFieldsRule(controls.intValue(NumberField::FieldsY));
    settings.zLow = controls.intValue(NumberField::ZLow);
    settings.zHigh = controls.intValue(NumberField::ZHigh);
    settings.interpolate = controls.isChecked(Toggle::Interpolate);
}

void readPreviewMode(const ControlValues& controls, GenerationSettings& settings) {
    if (controls.isChecked(Toggle::WireframeMode)) {
        settings.previewMode = PreviewMode::Wireframe;
    } else if (controls.isChecked(Toggle::TriangleMode)) {
        settings.previewMode = PreviewMode::HiddenTriangle;
    } else {
        settings.previewMode = PreviewMode::HiddenQuad;
    }
}

std::int32_t parseControlInt(const char* text, bool* isPlainNumber) {
    if (isPlainNumber) *isPlainNumber = false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    // Accumulate the magnitude in 64 bits and stop as soon as it cannot fit.
    std::int64_t magnitude = 0;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > kLimit) return 0;
    }
    if (!negative && magnitude == kLimit) return 0;
    if (isPlainNumber) *isPlainNumber = (*p == '\0');
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

GenerationSettings initialSettings() {
    GenerationSettings settings;
    const StoredControlValues defaults;
    readSettings(defaults, settings);
    readPreviewMode(defaults, settings);
    return settings;
}

StoredControlValues::StoredControlValues() {
    for (std::size_t i = 0; i < kNumberFieldCount; ++i) {
        setNumber(NumberField(i), defaultValue(NumberField(i)));
    }
    for (std::size_t i = 0; i < kToggleCount; ++i) checked_[i] = defaultState(Toggle(i));
}

std::int32_t StoredControlValues::intValue(NumberField field) const {
    return parseControlInt(text(field).c_str());
}

bool StoredControlValues::isChecked(Toggle toggle) const {
    return checked_[static_cast<std::size_t>(toggle)];
}

void StoredControlValues::setPreviewMode(PreviewMode mode) {
    setChecked(Toggle::WireframeMode, mode == PreviewMode::Wireframe);
    setChecked(Toggle::TriangleMode, mode == PreviewMode::HiddenTriangle);
    setChecked(Toggle::QuadMode, mode == PreviewMode::HiddenQuad);
}

}  // namespace morvane
