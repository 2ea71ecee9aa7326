/*
 * Ties each numeric setting to its edit field, up-down control, first text and arrow range, and
 * each toggle to its button. The rows must stand in the order of the NumberSetting values, since
 * editIdOf uses the value as an index without a check of its own; the static_assert stops the
 * build when a row is out of place.
 */
#include "ui/SettingControlIds.h"

#include "resource.h"

namespace morvane {

constexpr std::array<ParameterControl, kNumberSettingCount> kParameterControls = {{
    {NumberSetting::UnitsX, IDC_UNITS_X, IDC_UNITS_X_SPIN, "64", 1, 999},
    {NumberSetting::UnitsY, IDC_UNITS_Y, IDC_UNITS_Y_SPIN, "64", 1, 999},
    {NumberSetting::UnitsZ, IDC_UNITS_Z, IDC_UNITS_Z_SPIN, "8", 1, 999},
    {NumberSetting::FieldsX, IDC_FIELDS_X, IDC_FIELDS_X_SPIN, "8", 2, 999},
    {NumberSetting::FieldsY, IDC_FIELDS_Y, IDC_FIELDS_Y_SPIN, "8", 2, 999},
    {NumberSetting::ZHigh, IDC_Z_HIGH, IDC_Z_HIGH_SPIN, "64", -999, 999},
    {NumberSetting::ZLow, IDC_Z_LOW, IDC_Z_LOW_SPIN, "-64", -999, 999},
}};

// editIdOf looks a field up by its index.
constexpr bool controlsInFieldOrder() {
    for (std::size_t i = 0; i < kParameterControls.size(); ++i) {
        if (static_cast<std::size_t>(kParameterControls[i].number) != i) return false;
    }
    return true;
}
static_assert(controlsInFieldOrder());

int editIdOf(NumberSetting number) {
    return kParameterControls[static_cast<std::size_t>(number)].editId;
}

int buttonIdOf(Toggle toggle) {
    switch (toggle) {
        case Toggle::Interpolate:
            return IDC_INTERPOLATE;
        case Toggle::WireframeMode:
            return IDC_MODE_WIREFRAME;
        case Toggle::TriangleMode:
            return IDC_MODE_TRIANGLE;
        case Toggle::QuadMode:
            return IDC_MODE_QUAD;
    }
    // Reached only by a value that has no case above.
    return 0;
}

}  // namespace morvane
