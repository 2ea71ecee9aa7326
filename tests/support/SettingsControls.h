// Control values that a read-out turns back into given settings: every number as its
// decimal text, smoothing and the preview mode as the toggles.
#pragma once

#include "model/GenerationSettings.h"

namespace morvane::testing {

inline StoredControlValues controlsHolding(const GenerationSettings& s) {
    StoredControlValues controls;
    controls.setNumber(NumberField::FieldsX, s.fieldsX);
    controls.setNumber(NumberField::FieldsY, s.fieldsY);
    controls.setNumber(NumberField::UnitsX, s.unitsX);
    controls.setNumber(NumberField::UnitsY, s.unitsY);
    controls.setNumber(NumberField::UnitsZ, s.unitsZ);
    controls.setNumber(NumberField::ZLow, s.zLow);
    controls.setNumber(NumberField::ZHigh, s.zHigh);
    controls.setChecked(Toggle::Interpolate, s.interpolate != 0);
    controls.setPreviewMode(s.previewMode);
    return controls;
}

}  // namespace morvane::testing
