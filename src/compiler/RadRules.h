// How the compiler's light stage (rad) takes a face, one rule each: it halves a face into
// patches while the patch's box is wider than its patch size on an axis, and it gives a
// lit face a lightmap of one sample every 16 texture units each way, its texture extents
// rounded out to those steps. Both the estimate of a level still to be compiled
// (RadEstimate) and the reader of a compiled one (CompiledLevel) count with these.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace morvane {

using RadPoint = std::array<double, 3>;
using RadPolygon = std::vector<RadPoint>;

// A point closer than this to a cutting plane lies on it, as rad takes it.
constexpr double kRadOnPlane = 0.1;
// rad's bounds start from this far out: its boxes and extents reach no further.
constexpr double kRadBogusRange = 1 << 20;
// One lightmap sample per this many texture units.
constexpr double kLightmapStep = 16;
// The bytes a lightmap sample takes, in each of its light styles: red, green, blue.
constexpr std::int64_t kLightSampleBytes = 3;

// The parts of a convex polygon in front of and behind the plane x[axis] = at; a point on
// the plane goes to both.
std::pair<RadPolygon, RadPolygon> splitAtAxis(const RadPolygon& polygon, int axis, double at);

// rad's patches of one face with patches of `subdivide` units: halved across the first
// axis its box passes `subdivide` + 1 on, at the box's middle, each half again. At most
// `budget` of them are counted: past that the count no longer matters, and a face of huge
// extent would take long to halve down.
double radPatchCount(const RadPolygon& polygon, double subdivide, double budget);

// The least and greatest of `axis` . p + `offset` over the polygon's points, within rad's
// range.
std::pair<double, double> extentAlong(const RadPolygon& polygon, const RadPoint& axis,
                                      double offset = 0);

// A lightmap's samples along one texture axis of a face whose extent along it is
// [low, high]: the extent rounded out to steps of 16, plus one. `slack` forgives a rounding
// error of that many steps.
double lightmapSamplesAlong(double low, double high, double slack = 0);

// The polygon without the corners on a straight line between their neighbours, as rad
// reads a face.
RadPolygon withoutColinearPoints(const RadPolygon& polygon);

}  // namespace morvane
