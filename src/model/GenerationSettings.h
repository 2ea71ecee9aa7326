// The generation settings: the record every consumer reads, the read-out rules that
// fill it from a source of control values, and the controls' initial state.
// Call readSettings (and, for the preview, readPreviewMode) right before each use.
#pragma once

#include <array>
#include <cstdint>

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
    std::int32_t interpolate = 1;
    PreviewMode previewMode = PreviewMode::Wireframe;
};

// What the read-out needs from the dialog: an edit's value converted as a signed
// decimal integer (0 for text that holds no number) and a button's checked state.
class ControlValues {
  public:
    virtual ~ControlValues() = default;
    virtual std::int32_t intValue(int controlId) const = 0;
    virtual bool isChecked(int controlId) const = 0;
};

// Fills everything but previewMode, in control order 1000, 1001, 1002, 1004, 1005,
// 1006, 1007, 1010. Never fails.
void readSettings(const ControlValues& controls, GenerationSettings& settings);
void readPreviewMode(const ControlValues& controls, GenerationSettings& settings);

// 0 and 1 become 2; a negative count stays, because the comparison is unsigned.
std::int32_t applyFieldsRule(std::int32_t value);

// Converts text the way the dialog's edits are read: leading blanks, an optional
// minus sign, decimal digits up to the first other character. Text without a number,
// or a number outside the signed 32-bit range, reads as 0. `isPlainNumber` (optional)
// tells whether the whole text was one number, for front ends that want to warn.
std::int32_t parseControlInt(const char* text, bool* isPlainNumber = nullptr);

// The initial state of one numeric parameter, applied in table order when the
// dialog opens: the edit's text, then the up-down range, then its position.
struct ParameterControlInit {
    int editId;
    int upDownId;
    const char* initialText;
    std::int16_t rangeLow;
    std::int16_t rangeHigh;
    std::int16_t position;
};

extern const std::array<ParameterControlInit, 7> kParameterControlInits;
extern const std::array<const char*, 13> kTextureNames;

// What a read-out gives right after the dialog has opened.
GenerationSettings initialSettings();

}  // namespace morvane
