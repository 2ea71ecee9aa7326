/*
 * Copies the states of the dialog's controls into the generation settings; the two functions write
 * different fields, so either can run without the other.
 */
#include "dialog/ControlValues.h"

namespace morvane {

void readSettings(const ControlValues& controls, GenerationSettings& settings) {
    for (const NumberSetting number :
         {NumberSetting::UnitsX, NumberSetting::UnitsY, NumberSetting::UnitsZ,
          NumberSetting::FieldsX, NumberSetting::FieldsY, NumberSetting::ZLow,
          NumberSetting::ZHigh}) {
        setEnteredNumber(settings, number, controls.intValue(number));
    }
    settings.interpolate = controls.isChecked(Toggle::Interpolate);
}

void readPreviewMode(const ControlValues& controls, GenerationSettings& settings) {
    // The order settles which mode wins if several are checked. QuadMode is not asked for, being
    // what remains.
    if (controls.isChecked(Toggle::WireframeMode)) {
        settings.previewMode = PreviewMode::Wireframe;
    } else if (controls.isChecked(Toggle::TriangleMode)) {
        settings.previewMode = PreviewMode::HiddenTriangle;
    } else {
        settings.previewMode = PreviewMode::HiddenQuad;
    }
}

}  // namespace morvane
