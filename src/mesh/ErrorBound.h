// The vertical error a mesh may leave at a grid vertex, compared exactly: a triangle's
// surface height at a lattice point is a fraction n / D (D twice its area), so the test
// |n - h D| <= E D is made in integers against floor(E D).
#pragma once

#include <cstdint>

namespace morvane::mesh {

class ErrorBound {
  public:
    // Negative or NaN counts as 0; values beyond 2^29 units admit any height. Exact
    // for multiples of 2^-30, else a hair stricter (never looser) than `units`.
    explicit ErrorBound(double units);

    // floor(E * twiceArea) for 0 < twiceArea <= 2^31.
    std::int64_t scaledLimit(std::int64_t twiceArea) const {
        return whole_ * twiceArea + ((fraction_ * twiceArea) >> kFractionBits);
    }
    double units() const { return units_; }

  private:
    static constexpr int kFractionBits = 30;
    std::int64_t whole_ = 0;
    std::int64_t fraction_ = 0;  // in 2^-30 units
    double units_ = 0;
};

}  // namespace morvane::mesh
