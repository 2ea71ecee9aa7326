/*
 * Formats integers and doubles as text and parses the integer at the start of a typed text. The
 * functions share no state; estimatedNumber rounds up first and leaves the commas to
 * groupedNumber.
 */
#include "model/NumberText.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace morvane {

std::string groupedNumber(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Going from the right end keeps the positions still to come valid: 1234567 becomes 1234,567,
    // then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return value < 0 ? "-" + digits : digits;
}

std::string estimatedNumber(std::int64_t value) {
    const std::int64_t step = value < 1000 ? 10 : 100;  // two figures or more
    return "about " + groupedNumber((value + step - 1) / step * step);
}

std::string decimalText(double value) {
    char text[32];
    // Negative zero also equals 0, so it is replaced here before %g could print its sign.
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
    return text;
}

std::string shareText(double share) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

std::string thousandthsText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string written(text);
    // "240.000" shrinks to "240.", whose point goes next; -0.0001 prints as "-0.000" and ends as
    // "-0", caught below.
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.') written.pop_back();
    return written == "-0" ? "0" : written;
}

std::int32_t leadingInteger(const char* text, bool* isWholeText) {
    if (isWholeText) *isWholeText = false;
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
    // One past the largest result, because -2147483648 is valid while 2147483648 without the minus
    // reads as 0.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > kLimit) return 0;
    }
    if (!negative && magnitude == kLimit) return 0;
    if (isWholeText) *isWholeText = (*p == '\0');
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace morvane
