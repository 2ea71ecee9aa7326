#include "dialog/DecimalText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace morvane {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The number the text starts with, after its blanks, with a point for a comma; `end` is
// where it stops. Empty when there are no digits.
std::string leadingNumber(const std::string& text, std::size_t& end) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    std::string number;
    if (at < text.size() && text[at] == '-') number += text[at++];
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    end = at;
    return digits ? number : std::string();
}

}  // namespace

double parseDecimalText(const std::string& text) {
    std::size_t end = 0;
    const std::string number = leadingNumber(text, end);
    // The program never sets a locale, so strtod reads the point as the decimal point.
    return number.empty() ? 0 : std::strtod(number.c_str(), nullptr);
}

bool isDecimalNumber(const std::string& text) {
    std::size_t end = 0;
    if (leadingNumber(text, end).empty()) return false;
    while (end < text.size() && isBlank(text[end])) ++end;
    return end == text.size();
}

bool isBlankText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), isBlank);
}

double stepWholeUnits(double value, int steps) {
    if (steps > 0) return std::floor(value) + steps;
    if (steps < 0) return std::ceil(value) + steps;
    return value;
}

}  // namespace morvane
