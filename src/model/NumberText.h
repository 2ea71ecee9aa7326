// Numbers as text, for the map and for people: counts, estimates, decimals; and the rule
// both front ends read a typed number by.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// "65,536": thousands grouped by commas, as counts are read.
std::string groupedNumber(std::int64_t value);
// "about 17,400", "about 510": an estimate rounded up to hundreds, below 1,000 to tens.
std::string estimatedNumber(std::int64_t value);
// "31.6%": a share to a tenth of a percent.
std::string shareText(double share);
// The shortest text that reads back as the value: "2.5", "8", "0" (never "-0").
std::string decimalText(double value);
// The value to thousandths, as every map compiler reads a number: "6.553", "240", "0"
// (no exponent, never "-0").
std::string thousandthsText(double value);

// The number a text begins with: leading blanks, an optional minus sign, decimal digits up
// to the first other character, as a Windows edit field's number is read. Text without a
// number, or a number outside the signed 32-bit range, reads as 0. `isWholeText` (optional)
// tells whether the whole text was that number, for front ends that warn otherwise.
std::int32_t leadingInteger(const char* text, bool* isWholeText = nullptr);

}  // namespace morvane
