// Control values held in memory, in place of the dialog's: the text of every number's
// field, read by the rule the dialog's fields are read by, and the state of every toggle.
// controlsHolding gives the values that a read-out turns back into given settings.
#pragma once

#include <array>
#include <string>

#include "dialog/ControlValues.h"
#include "model/NumberText.h"

namespace morvane::testing {

class StoredControlValues : public ControlValues {
  public:
    StoredControlValues() {  // the defaults
        for (std::size_t i = 0; i < kNumberSettingCount; ++i) {
            setNumber(NumberSetting(i), defaultValue(NumberSetting(i)));
        }
        for (std::size_t i = 0; i < kToggleCount; ++i) checked_[i] = defaultState(Toggle(i));
    }
    std::int32_t intValue(NumberSetting number) const override {
        return leadingInteger(text(number).c_str());
    }
    bool isChecked(Toggle toggle) const override {
        return checked_[static_cast<std::size_t>(toggle)];
    }
    std::string& text(NumberSetting number) { return texts_[static_cast<std::size_t>(number)]; }
    const std::string& text(NumberSetting number) const {
        return texts_[static_cast<std::size_t>(number)];
    }
    void setNumber(NumberSetting number, std::int32_t value) {
        text(number) = std::to_string(value);
    }
    void setChecked(Toggle toggle, bool checked) {
        checked_[static_cast<std::size_t>(toggle)] = checked;
    }
    // Checks the button of `mode` and clears the other two.
    void setPreviewMode(PreviewMode mode) {
        setChecked(Toggle::WireframeMode, mode == PreviewMode::Wireframe);
        setChecked(Toggle::TriangleMode, mode == PreviewMode::HiddenTriangle);
        setChecked(Toggle::QuadMode, mode == PreviewMode::HiddenQuad);
    }

  private:
    std::array<std::string, kNumberSettingCount> texts_;
    std::array<bool, kToggleCount> checked_{};
};

inline StoredControlValues controlsHolding(const GenerationSettings& s) {
    StoredControlValues controls;
    for (std::size_t i = 0; i < kNumberSettingCount; ++i) {
        controls.setNumber(NumberSetting(i), numberOf(s, NumberSetting(i)));
    }
    controls.setChecked(Toggle::Interpolate, s.interpolate);
    controls.setPreviewMode(s.previewMode);
    return controls;
}

}  // namespace morvane::testing
