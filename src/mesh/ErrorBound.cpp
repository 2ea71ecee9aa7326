#include "mesh/ErrorBound.h"

#include <cmath>

namespace morvane::mesh {

ErrorBound::ErrorBound(double units) {
    constexpr double kMostUnits = 536870912.0;  // 2^29: more than any height difference
    if (!(units > 0)) units = 0;
    if (units > kMostUnits) units = kMostUnits;
    units_ = units;
    const double whole = std::floor(units);
    whole_ = static_cast<std::int64_t>(whole);
    fraction_ = static_cast<std::int64_t>(std::floor(std::ldexp(units - whole, kFractionBits)));
}

}  // namespace morvane::mesh
