// The generation settings: the record every consumer reads, the read-out rules that
// fill it from a source of control values, and the defaults every front end opens with.
// Call readSettings (and, for the preview, readPreviewMode) right before each use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/SettingsSchema.h"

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

// The numeric parameters, in the order in which the dialog initialises them.
enum class NumberField { UnitsX, UnitsY, UnitsZ, FieldsX, FieldsY, ZHigh, ZLow };
constexpr std::size_t kNumberFieldCount = 7;

// The on/off controls: the smoothing switch and the three preview-mode buttons.
enum class Toggle { Interpolate, WireframeMode, TriangleMode, QuadMode };
constexpr std::size_t kToggleCount = 4;

// What the read-out needs from a front end: a field's value converted as a signed
// decimal integer (0 for text that holds no number) and a toggle's state.
class ControlValues {
  public:
    virtual ~ControlValues() = default;
    virtual std::int32_t intValue(NumberField field) const = 0;
    virtual bool isChecked(Toggle toggle) const = 0;
};

// Fills everything but previewMode, in the order unitsX, unitsY, unitsZ, fieldsX,
// fieldsY, zLow, zHigh, interpolate. Never fails.
void readSettings(const ControlValues& controls, GenerationSettings& settings);
void readPreviewMode(const ControlValues& controls, GenerationSettings& settings);

// 0 and 1 become 2; a negative count stays, because the comparison is unsigned.
std::int32_t applyFieldsRule(std::int32_t value);

// Converts text the way the dialog's edits are read: leading blanks, an optional
// minus sign, decimal digits up to the first other character. Text without a number,
// or a number outside the signed 32-bit range, reads as 0. `isPlainNumber` (optional)
// tells whether the whole text was one number, for front ends that want to warn.
std::int32_t parseControlInt(const char* text, bool* isPlainNumber = nullptr);

// Each field's row in the settings' schema, which holds its name, help and default.
constexpr std::array<Setting, kNumberFieldCount> kNumberFieldSettings = {
    Setting::UnitsX,  Setting::UnitsY, Setting::UnitsZ, Setting::FieldsX,
    Setting::FieldsY, Setting::ZHigh,  Setting::ZLow,
};
constexpr Setting settingOf(NumberField field) {
    return kNumberFieldSettings[static_cast<std::size_t>(field)];
}
// The value a field has when a front end opens: the dialog's up-down positions and
// the command line's option defaults.
constexpr std::int32_t defaultValue(NumberField field) {
    return static_cast<std::int32_t>(settingDefault(settingOf(field)));
}
// Smoothing starts on and the preview starts as a wireframe.
constexpr bool defaultState(Toggle toggle) {
    return toggle == Toggle::Interpolate || toggle == Toggle::WireframeMode;
}

extern const std::array<const char*, 13> kTextureNames;

// What a read-out gives right after a front end has opened.
GenerationSettings initialSettings();

// Control values held in memory: the text of every field, read by the dialog's rules,
// and the state of every toggle. The command line keeps its options here; tests use
// it in place of a dialog.
class StoredControlValues : public ControlValues {
  public:
    StoredControlValues();  // the defaults
    std::int32_t intValue(NumberField field) const override;
    bool isChecked(Toggle toggle) const override;
    std::string& text(NumberField field) { return texts_[static_cast<std::size_t>(field)]; }
    const std::string& text(NumberField field) const {
        return texts_[static_cast<std::size_t>(field)];
    }
    void setNumber(NumberField field, std::int32_t value) { text(field) = std::to_string(value); }
    void setChecked(Toggle toggle, bool checked) {
        checked_[static_cast<std::size_t>(toggle)] = checked;
    }
    // Checks the button of `mode` and clears the other two.
    void setPreviewMode(PreviewMode mode);

  private:
    std::array<std::string, kNumberFieldCount> texts_;
    std::array<bool, kToggleCount> checked_{};
};

}  // namespace morvane
