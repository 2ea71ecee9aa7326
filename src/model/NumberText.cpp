#include "model/NumberText.h"

#include <cstdio>

namespace morvane {

std::string groupedNumber(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return value < 0 ? "-" + digits : digits;
}

std::string estimatedNumber(std::int64_t value) {
    const std::int64_t step = value < 1000 ? 10 : 100;  // two figures or more
    return "about " + groupedNumber((value + step - 1) / step * step);
}

std::string decimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0 ? 0.0 : value);
    return text;
}

std::string thousandthsText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string written(text);
    written.erase(written.find_last_not_of('0') + 1);
    if (written.back() == '.') written.pop_back();
    return written == "-0" ? "0" : written;
}

}  // namespace morvane
