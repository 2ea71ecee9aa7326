// How the dialog reads the fields that take decimals (the maximum error, the sun's
// direction, the steep angle) and how their up-down controls step: the text up to its first
// character that is no part of a number, whole units at a time.
#pragma once

#include <string>

#include "model/NumberText.h"

namespace morvane {

// Leading blanks, an optional minus sign, digits with at most one decimal point (a comma
// counts as one), up to the first other character. Text without a number reads as 0.
double parseDecimalText(const std::string& text);
// Whether the whole text, but for blanks around it, is such a number.
bool isDecimalNumber(const std::string& text);
// Whether the text holds nothing but blanks.
bool isBlankText(const std::string& text);

// The value after `steps` clicks of an up-down (negative: down): to the next whole number
// in that direction, then whole units on; 2.5 goes up to 3 and down to 2.
double stepWholeUnits(double value, int steps);

}  // namespace morvane
