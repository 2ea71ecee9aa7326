#include "compiler/CompilerBrush.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace morvane::compiler {
namespace {

// A corner further than this in front of a candidate bevel keeps it out.
constexpr double kBevelReach = 0.1;

// Three points in a line give no normal, which stops the compiler.
bool hasNormal(const Plane& plane) {
    Plane snapped = plane;
    snapPlane(snapped);
    return std::sqrt(static_cast<double>(dot(snapped.normal, snapped.normal))) >= 0.5;
}

bool isAxialDirection(const Vec3& v) {
    for (const float c : v) {
        if (c == -1 || c == 1) return true;
    }
    return false;
}

}  // namespace

BrushFindings BrushSides::derive(const LinePoints* lines, std::size_t count) {
    BrushFindings findings;
    sides_.clear();
    for (std::size_t i = 0; i < count; ++i) addLine(lines[i], findings);
    cutFaces(findings);
    addAxialBevels(findings);
    for (std::size_t k = 0; k < 6; ++k) findings.axialPlanes[k] = sides_[k].number;
    if (sides_.size() != 6) addEdgeBevels();
    findings.sides = static_cast<std::int32_t>(sides_.size());
    return findings;
}

void BrushSides::addLine(const LinePoints& line, BrushFindings& findings) {
    const Plane plane = planeFromPoints(line[0], line[1], line[2]);
    if (!hasNormal(plane)) {
        findings.planeWithoutNormal = true;
        return;
    }
    const Side side = sideFor(plane);
    if (repeats(side)) {
        findings.repeatedPlane = true;
        return;
    }
    sides_.push_back(side);
}

BrushSides::Side BrushSides::sideFor(const Plane& plane) {
    const std::int32_t number = planes_.findOrAdd(plane);
    if (number >= 0) return {planes_.plane(number), number, -1};
    Plane own = plane;
    snapPlane(own);
    return {own, -1, -1};
}

// The same plane twice in one brush, either way round, is dropped by the compiler.
bool BrushSides::repeats(const Side& side) const {
    for (const Side& other : sides_) {
        if (side.number >= 0 && other.number >= 0) {
            if ((other.number | 1) == (side.number | 1)) return true;
        } else if (planesMatch(other.plane, side.plane) ||
                   planesMatch(other.plane, opposite(side.plane))) {
            return true;
        }
    }
    return false;
}

Plane BrushSides::backOf(const Side& side) const {
    return side.number >= 0 ? planes_.plane(side.number ^ 1) : opposite(side.plane);
}

// Each face is its plane's huge square clipped behind every other plane; the bounds
// are those of all faces.
void BrushSides::cutFaces(BrushFindings& findings) {
    const std::size_t count = sides_.size();
    if (faces_.size() < count) faces_.resize(count);
    Vec3 mins{kBaseWindingRange, kBaseWindingRange, kBaseWindingRange};
    Vec3 maxs{-kBaseWindingRange, -kBaseWindingRange, -kBaseWindingRange};
    for (std::size_t i = 0; i < count; ++i) {
        Winding* face = &work_[0];
        Winding* spare = &work_[1];
        baseWinding(sides_[i].plane, *face);
        for (std::size_t j = 0; j < count && face->count > 0; ++j) {
            if (j != i) clipToFront(face, backOf(sides_[j]), spare);
        }
        sides_[i].face = face->count > 0 ? static_cast<std::int32_t>(i) : -1;
        Winding& kept = faces_[i];
        kept.count = face->count;
        for (int p = 0; p < face->count; ++p) {
            kept.points[p] = face->points[p];
            for (int k = 0; k < 3; ++k) {
                mins[k] = std::min(mins[k], face->points[p][k]);
                maxs[k] = std::max(maxs[k], face->points[p][k]);
            }
        }
    }
    findings.mins = mins;
    findings.maxs = maxs;
    checkBounds(findings);
}

void BrushSides::checkBounds(BrushFindings& findings) const {
    for (int k = 0; k < 3; ++k) {
        if (findings.mins[k] < -mapSize_ || findings.maxs[k] > mapSize_) {
            findings.outOfBounds = true;
            return;
        }
        if (findings.mins[k] > mapSize_ || findings.maxs[k] < -mapSize_) {
            findings.noVisibleSides = true;
            return;
        }
    }
}

// The six axis-aligned planes end up first, in the order -X +X -Y +Y -Z +Z; those the
// brush lacks are added at its bounds.
void BrushSides::addAxialBevels(const BrushFindings& findings) {
    std::size_t order = 0;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float direction : {-1.0f, 1.0f}) {
            std::size_t i = 0;
            while (i < sides_.size() && sides_[i].plane.normal[axis] != direction) ++i;
            if (i == sides_.size()) {
                Plane plane{{0, 0, 0}, direction > 0 ? findings.maxs[axis] : -findings.mins[axis]};
                plane.normal[axis] = direction;
                sides_.push_back(sideFor(plane));
            }
            if (i != order) std::swap(sides_[order], sides_[i]);
            ++order;
        }
    }
}

// Along every sloped edge of every sloped face, each plane through the edge that is
// parallel to an axis and has the whole brush behind it becomes a bevel side.
void BrushSides::addEdgeBevels() {
    corners_.clear();
    for (const Side& side : sides_) {
        if (side.face < 0) continue;
        const Winding& w = faces_[side.face];
        corners_.insert(corners_.end(), w.points.begin(), w.points.begin() + w.count);
    }
    aheadHint_ = behindHint_ = 0;
    if (corners_.empty()) return;
    for (std::size_t i = 6; i < sides_.size(); ++i) {
        if (sides_[i].face < 0) continue;
        const Winding& face = faces_[sides_[i].face];
        for (int corner = 0; corner < face.count; ++corner) tryEdgeBevels(face, corner);
    }
}

// The two planes through an edge parallel to one axis face opposite ways: one normal is
// the other's negative, and so is every corner's distance from it, exactly.
void BrushSides::tryEdgeBevels(const Winding& face, int corner) {
    const Vec3& from = face.points[corner];
    Vec3 edge = minus(from, face.points[(corner + 1) % face.count]);
    if (normalize(edge) < 0.5f) return;
    snapNormal(edge);
    if (isAxialDirection(edge)) return;
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 down{0, 0, 0};
        Vec3 up{0, 0, 0};
        down[axis] = -1;
        up[axis] = 1;
        Plane below{cross(edge, down), 0};
        Plane above{cross(edge, up), 0};
        const float length = lengthOf(below.normal);
        if (length < 0.5f) continue;
        const float inverse = 1.0f / length;
        below.normal = scaled(below.normal, inverse);
        above.normal = scaled(above.normal, inverse);
        below.dist = dot(from, below.normal);
        above.dist = dot(from, above.normal);
        // Cheapest first: the corners that decided last time, the planes the brush has,
        // then all corners.
        CornerReach reach;
        if (!ask(aheadHint_, below, reach)) ask(behindHint_, below, reach);
        reach.ahead = reach.ahead || matchesASide(below);
        reach.behind = reach.behind || matchesASide(above);
        for (std::size_t k = 0; k < corners_.size() && !(reach.ahead && reach.behind); ++k) {
            ask(k, below, reach);
        }
        if (!reach.ahead) sides_.push_back(sideFor(below));
        if (!reach.behind) sides_.push_back(sideFor(above));
    }
}

// Notes whether the corner lies more than the bevel reach in front of the plane, or
// behind it, that is in front of its opposite; true once both are known. The corner
// that decided is kept as a hint: along one brush's edges the same few corners decide.
bool BrushSides::ask(std::size_t corner, const Plane& plane, CornerReach& reach) {
    const double distance = dot(corners_[corner], plane.normal) - plane.dist;
    if (distance > kBevelReach && !reach.ahead) {
        reach.ahead = true;
        aheadHint_ = corner;
    }
    if (distance < -kBevelReach && !reach.behind) {
        reach.behind = true;
        behindHint_ = corner;
    }
    return reach.ahead && reach.behind;
}

bool BrushSides::matchesASide(const Plane& plane) const {
    for (const Side& side : sides_) {
        if (planesMatch(side.plane, plane)) return true;
    }
    return false;
}

}  // namespace morvane::compiler
