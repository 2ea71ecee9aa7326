#include "ui/DecimalText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace morvane {

double parseDecimalText(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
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
    if (!digits) return 0;
    // The program never sets a locale, so strtod reads the point as the decimal point.
    return std::strtod(number.c_str(), nullptr);
}

double stepWholeUnits(double value, int steps) {
    if (steps > 0) return std::floor(value) + steps;
    if (steps < 0) return std::ceil(value) + steps;
    return value;
}

std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);  // no "-0"
    return text;
}

}  // namespace morvane
