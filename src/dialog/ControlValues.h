// What the dialog reads its settings from: the edit field of every number, the smoothing
// switch and the three preview-mode buttons. Call readSettings (and, for the preview,
// readPreviewMode) right before each use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/GenerationSettings.h"

namespace morvane {

// The on/off controls: the smoothing switch and the three preview-mode buttons.
enum class Toggle { Interpolate, WireframeMode, TriangleMode, QuadMode };
constexpr std::size_t kToggleCount = 4;

// Smoothing starts on and the preview starts as a wireframe.
constexpr bool defaultState(Toggle toggle) {
    return toggle == Toggle::Interpolate || toggle == Toggle::WireframeMode;
}

// A number's field converted as a signed decimal integer (0 for text that holds no
// number) and a toggle's state.
class ControlValues {
  public:
    virtual ~ControlValues() = default;
    virtual std::int32_t intValue(NumberSetting number) const = 0;
    virtual bool isChecked(Toggle toggle) const = 0;
};

// Fills everything but previewMode, in the order unitsX, unitsY, unitsZ, fieldsX,
// fieldsY, zLow, zHigh, interpolate. Never fails.
void readSettings(const ControlValues& controls, GenerationSettings& settings);
// The first checked of the three buttons; none checked reads as the quad mode.
void readPreviewMode(const ControlValues& controls, GenerationSettings& settings);

}  // namespace morvane
