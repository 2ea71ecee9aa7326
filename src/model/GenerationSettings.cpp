#include "model/GenerationSettings.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "model/ControlIds.h"

namespace morvane {

const std::array<ParameterControlInit, 7> kParameterControlInits = {{
    {IDC_UNITS_X, IDC_UNITS_X_SPIN, "64", 1, 999, 64},
    {IDC_UNITS_Y, IDC_UNITS_Y_SPIN, "64", 1, 999, 64},
    {IDC_UNITS_Z, IDC_UNITS_Z_SPIN, "8", 1, 999, 8},
    {IDC_FIELDS_X, IDC_FIELDS_X_SPIN, "8", 2, 999, 10},
    {IDC_FIELDS_Y, IDC_FIELDS_Y_SPIN, "8", 2, 999, 10},
    {IDC_Z_HIGH, IDC_Z_HIGH_SPIN, "64", -999, 999, 64},
    {IDC_Z_LOW, IDC_Z_LOW_SPIN, "-64", -999, 999, -64},
}};

const std::array<const char*, 13> kTextureNames = {
    "e1u1/c_met11_2", "e1u1/c_met5_1", "e1u1/doorbot",   "e1u1/flat1_2",  "e1u1/floor3_1",
    "e1u1/florr1_5",  "e1u1/grass1_8", "e1u1/metal1_3",  "e1u1/redfield", "e1u1/rocks16_2",
    "e1u1/rocks19_1", "e1u1/tram01_1", "e1u1/wtroof4_5",
};

std::int32_t applyFieldsRule(std::int32_t value) {
    return static_cast<std::uint32_t>(value) < 2u ? 2 : value;
}

void readSettings(const ControlValues& controls, GenerationSettings& settings) {
    settings.unitsX = controls.intValue(IDC_UNITS_X);
    settings.unitsY = controls.intValue(IDC_UNITS_Y);
    settings.unitsZ = controls.intValue(IDC_UNITS_Z);
    settings.fieldsX = applyFieldsRule(controls.intValue(IDC_FIELDS_X));
    settings.fieldsY = applyFieldsRule(controls.intValue(IDC_FIELDS_Y));
    settings.zLow = controls.intValue(IDC_Z_LOW);
    settings.zHigh = controls.intValue(IDC_Z_HIGH);
    settings.interpolate = controls.isChecked(IDC_INTERPOLATE) ? 1 : 0;
}

void readPreviewMode(const ControlValues& controls, GenerationSettings& settings) {
    if (controls.isChecked(IDC_MODE_WIREFRAME)) {
        settings.previewMode = PreviewMode::Wireframe;
    } else if (controls.isChecked(IDC_MODE_TRIANGLE)) {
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
    settings.fieldsX = 10;
    settings.fieldsY = 10;
    settings.unitsX = 64;
    settings.unitsY = 64;
    settings.unitsZ = 8;
    settings.zLow = -64;
    settings.zHigh = 64;
    settings.interpolate = 1;
    settings.previewMode = PreviewMode::Wireframe;
    return settings;
}

}  // namespace morvane
