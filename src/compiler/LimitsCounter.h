// A counter that predicts from a map's brushes what the Quake 2 compiler's bsp stage will
// count: brushes, brush sides with its bevels, planes with their opposites, the map's
// coordinate range. Quake 1's counts follow from the map's own sides (Quake1Estimate).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "compiler/CompilerLimit.h"
#include "model/MapGeometry.h"

namespace morvane {

// One plane line of a brush in the map's winding: (p0 - p1) x (p2 - p1) points out.
struct PlaneLine {
    std::array<MapVector, 3> points;
};

namespace compiler {
class PlaneTable;
}  // namespace compiler

class CompilerLimitsCounter {
  public:
    // brushTotal: the number of brushes the map will hold, when known beforehand. Beyond
    // the brush limit the compiler refuses the map whatever its sides and planes, which
    // are then not derived at all (the sides are known to be more than six per brush).
    explicit CompilerLimitsCounter(const LimitsTable& limits, std::int64_t brushTotal = -1);
    // It keeps the table: a temporary one would not outlive it.
    CompilerLimitsCounter(LimitsTable&&, std::int64_t = -1) = delete;
    ~CompilerLimitsCounter();
    CompilerLimitsCounter(const CompilerLimitsCounter&) = delete;
    CompilerLimitsCounter& operator=(const CompilerLimitsCounter&) = delete;

    // Brushes in the order the map holds them, the world entity's first.
    void addBrush(const PlaneLine* lines, std::size_t count);
    // Once this is false, the lines are not looked at: addBrushes() counts the rest.
    bool wantsLines() const { return !stopped_; }
    void addBrushes(std::int64_t count);

    void addTextureName(std::string_view name);
    // The bounds cover the points given here: every vertex of the map, or the corners of
    // boxes that hold them.
    void addPoint(const MapVector& point);

    LimitsEstimate estimate() const;

  private:
    void deriveSides(const PlaneLine* lines, std::size_t count);
    // Whether every point of the brush's lines lies strictly inside the world's bounds.
    bool insideWorld(const PlaneLine* lines, std::size_t count) const;
    void stop();
    std::int64_t limitOf(CompilerLimit limit) const { return limits_[limit].value; }
    // Past this a count is clearly beyond its limit: counting stops there.
    std::int64_t stopAt(CompilerLimit limit) const;
    float mapSize() const;
    LimitCount finalCount(CompilerLimit limit, std::int64_t value, bool stopped) const;
    void addBlockPlanes(compiler::PlaneTable& table) const;
    std::int64_t sidesAddedOnWriting(compiler::PlaneTable& table) const;

    const LimitsTable& limits_;
    // The compiler's planes and brushes as far as they were derived; kept until counting
    // stops.
    struct Derived;
    std::unique_ptr<Derived> derived_;
    LimitsEstimate counts_;
    std::int64_t brushTotal_;
    bool stopped_ = false;
};

}  // namespace morvane
