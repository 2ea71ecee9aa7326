#include "level/TerrainSurvey.h"

#include <algorithm>
#include <cmath>

namespace morvane {
namespace {

Area boundsOf(const TopTriangle& top) {
    const auto& p = top.points;
    return {double(std::min({p[0].x, p[1].x, p[2].x})), double(std::min({p[0].y, p[1].y, p[2].y})),
            double(std::max({p[0].x, p[1].x, p[2].x})), double(std::max({p[0].y, p[1].y, p[2].y}))};
}

bool contains(const Area& outer, const Area& inner) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
           inner.y1 <= outer.y1;
}

// Whether two rectangles share more than an edge. The surface is continuous, so its
// highest point over an area's closure is that over its inside: a top that only touches
// the area adds nothing.
bool overlaps(const Area& a, const Area& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The areas by the buckets of a regular grid over them that each overlaps, so that a top
// is tried against the few areas near it.
class AreaIndex {
  public:
    explicit AreaIndex(const std::vector<Area>& areas) : areas_(areas) {
        if (areas.empty()) return;
        whole_ = areas[0];
        for (const Area& a : areas) {
            whole_ = {std::min(whole_.x0, a.x0), std::min(whole_.y0, a.y0),
                      std::max(whole_.x1, a.x1), std::max(whole_.y1, a.y1)};
        }
        // Buckets no smaller than the smallest area, which then lies in at most four.
        double smallest = std::max(whole_.x1 - whole_.x0, whole_.y1 - whole_.y0);
        for (const Area& a : areas) smallest = std::min({smallest, a.x1 - a.x0, a.y1 - a.y0});
        const double across = std::min(whole_.x1 - whole_.x0, whole_.y1 - whole_.y0);
        const double most = smallest > 0 ? std::min(256.0, across / smallest) : 256.0;
        side_ = std::clamp(std::int32_t(std::sqrt(double(areas.size()))) + 1, 1,
                           std::max(1, std::int32_t(most)));
        scaleX_ = whole_.x1 > whole_.x0 ? side_ / (whole_.x1 - whole_.x0) : 0;
        scaleY_ = whole_.y1 > whole_.y0 ? side_ / (whole_.y1 - whole_.y0) : 0;
        buckets_.resize(std::size_t(side_) * std::size_t(side_));
        for (std::size_t i = 0; i < areas.size(); ++i) {
            forBucketsOver(areas[i], [&](std::vector<std::size_t>& bucket, std::int32_t,
                                         std::int32_t) { bucket.push_back(i); });
        }
    }

    // Calls visit(i) once for every area that overlaps `bounds`: from the first bucket the
    // two share.
    template <typename Visit>
    void forAreasNear(const Area& bounds, Visit&& visit) {
        if (!overlaps(whole_, bounds)) return;
        const std::int32_t c0 = bucketOf(bounds.x0, whole_.x0, scaleX_);
        const std::int32_t r0 = bucketOf(bounds.y0, whole_.y0, scaleY_);
        forBucketsOver(bounds, [&](std::vector<std::size_t>& bucket, std::int32_t c,
                                   std::int32_t r) {
            for (const std::size_t i : bucket) {
                const Area& a = areas_[i];
                if (!overlaps(a, bounds) || c != std::max(c0, bucketOf(a.x0, whole_.x0, scaleX_)) ||
                    r != std::max(r0, bucketOf(a.y0, whole_.y0, scaleY_))) {
                    continue;
                }
                visit(i);
            }
        });
    }

  private:
    std::int32_t bucketOf(double value, double low, double scale) const {
        const double at = (value - low) * scale;
        return std::int32_t(std::clamp(at, 0.0, double(side_ - 1)));
    }

    template <typename Visit>
    void forBucketsOver(const Area& a, Visit&& visit) {
        const std::int32_t c0 = bucketOf(a.x0, whole_.x0, scaleX_);
        const std::int32_t c1 = bucketOf(a.x1, whole_.x0, scaleX_);
        const std::int32_t r0 = bucketOf(a.y0, whole_.y0, scaleY_);
        const std::int32_t r1 = bucketOf(a.y1, whole_.y0, scaleY_);
        for (std::int32_t r = r0; r <= r1; ++r) {
            for (std::int32_t c = c0; c <= c1; ++c) {
                visit(buckets_[std::size_t(r) * std::size_t(side_) + std::size_t(c)], c, r);
            }
        }
    }

    const std::vector<Area>& areas_;
    Area whole_{0, 0, 0, 0};
    std::int32_t side_ = 1;
    double scaleX_ = 0, scaleY_ = 0;  // buckets per unit
    std::vector<std::vector<std::size_t>> buckets_;
};

}  // namespace

void widen(BrushExtent& extent, const MapVector& p) {
    if (!extent.any) {
        extent = {true, p, p};
        return;
    }
    MapVector& low = extent.lowest;
    MapVector& high = extent.highest;
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

TerrainSurvey surveyTerrain(const TerrainBrushes& brushes, const std::vector<Area>& areas) {
    TerrainSurvey survey;
    survey.highestOver.resize(areas.size());
    survey.leastUpright.assign(areas.size(), 1.0);
    survey.restingUpright.assign(areas.size(), 1.0);
    AreaIndex index(areas);
    brushes.forEachBatch([&](const PrismBatch& batch) {
        for (std::size_t i = batch.changedBegin; i < batch.changedEnd; ++i) {
            widen(survey.extent, batch.points[i]);
        }
        if (areas.empty()) return true;
        for (const PrismCorners& prism : batch.prisms) {
            const TopTriangle top{{batch.points[prism.top[0]], batch.points[prism.top[1]],
                                   batch.points[prism.top[2]]}};
            const Area bounds = boundsOf(top);
            std::optional<double> upright;  // worked out for the first area it reaches
            index.forAreasNear(bounds, [&](std::size_t i) {
                // A top wholly inside the area is highest at a corner.
                const std::optional<double> z =
                    contains(areas[i], bounds)
                        ? std::optional<double>(
                              std::max({top.points[0].z, top.points[1].z, top.points[2].z}))
                        : highestOver(top, areas[i]);
                if (!z) return;
                if (!upright) upright = uprightness(top.points[0], top.points[1], top.points[2]);
                std::optional<double>& highest = survey.highestOver[i];
                double& resting = survey.restingUpright[i];
                // A top above all before by more than the slack is all the box rests on;
                // one within the slack of the highest adds to what it rests on.
                if (!highest || *z > *highest + kRestingSlack) {
                    resting = *upright;
                } else if (*z >= *highest - kRestingSlack) {
                    resting = std::min(resting, *upright);
                }
                highest = std::max(highest.value_or(*z), *z);
                survey.leastUpright[i] = std::min(survey.leastUpright[i], *upright);
            });
        }
        return true;
    });
    return survey;
}

}  // namespace morvane
