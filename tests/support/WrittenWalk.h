// A player walking over the brushes read back from a map, by the engines' rules: it steps
// up at most its box's step height at a time, stands only on ground whose normal's z is
// at least its walkable uprightness, and its box touches no brush. The tests judge how much room
// the written starts have with it.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <utility>

#include "WrittenSolids.h"
#include "games/GameProfile.h"
#include "level/LevelEntities.h"

namespace morvane::testing {

constexpr double kDegree = 3.14159265358979323846 / 180;

// The solids by the squares of a grid over XY that their bounds reach into, so that a
// query of a small box looks at the few near it.
class SolidIndex {
  public:
    explicit SolidIndex(std::vector<Solid> solids) : solids_(std::move(solids)) {
        for (std::size_t i = 0; i < solids_.size(); ++i) {
            const Box& b = solids_[i].bounds;
            for (long r = square(b.low[1]); r <= square(b.high[1]); ++r) {
                for (long c = square(b.low[0]); c <= square(b.high[0]); ++c) {
                    squares_[{c, r}].push_back(i);
                }
            }
        }
    }

    // The solids whose bounds meet the box.
    std::vector<Solid> near(const Box& box) const {
        std::vector<std::size_t> found;
        for (long r = square(box.low[1]); r <= square(box.high[1]); ++r) {
            for (long c = square(box.low[0]); c <= square(box.high[0]); ++c) {
                const auto at = squares_.find({c, r});
                if (at == squares_.end()) continue;
                for (const std::size_t i : at->second) {
                    if (boxesMeet(solids_[i].bounds, box)) found.push_back(i);
                }
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<Solid> solids;
        for (const std::size_t i : found) solids.push_back(solids_[i]);
        return solids;
    }

  private:
    static constexpr double kSquare = 64;
    static long square(double v) { return long(std::floor(v / kSquare)); }

    std::vector<Solid> solids_;
    std::map<std::pair<long, long>, std::vector<std::size_t>> squares_;
};

// The column under the player's box at (x, y), from far below up to `top`.
inline Box columnAt(double x, double y, double top, const PlayerBox& player) {
    const double h = player.halfWidth;
    return {{x - h, y - h, -1e6}, {x + h, y + h, top}};
}

// Where a player whose feet are at `feet` ends up moving its box to (x, y): on the highest
// brush under the box it can step onto. None where its box would touch a brush there (a
// wall, a ledge too high) or the ground it rests on (every face within half a unit of its
// feet) is too steep.
inline std::optional<double> feetAfterMove(const SolidIndex& solids, double x, double y,
                                           double feet, const PlayerBox& player) {
    const Box column = columnAt(x, y, feet + player.stepHeight, player);
    const std::optional<double> ground = highestInside(solids.near(column), column);
    if (!ground) return std::nullopt;
    const double h = player.halfWidth;
    const Box box{{x - h, y - h, *ground + 0.25}, {x + h, y + h, *ground + 0.25 + player.height()}};
    Box resting = columnAt(x, y, *ground, player);
    resting.low[2] = *ground - 0.5;
    if (touchesAny(solids.near(box), box) ||
        leastUprightInside(solids.near(resting), resting) < player.walkableUpright) {
        return std::nullopt;
    }
    return ground;
}

// How far from `origin` a player gets (up to `farthest`), moving between neighbours of a
// lattice of `stride` units around it and never behind the line through it across `yaw`
// (degrees from east, counterclockwise). The farthest places reached are tried first.
inline double roomAhead(const SolidIndex& solids, const MapVector& origin, double yaw,
                        const PlayerBox& player, double farthest = 512, int stride = 16) {
    const double ax = std::cos(yaw * kDegree), ay = std::sin(yaw * kDegree);
    using Node = std::pair<long, long>;
    const auto away = [&](const Node& n) {
        return std::hypot(double(n.first), double(n.second)) * stride;
    };
    std::map<Node, double> feet{{{0, 0}, double(origin.z) - player.belowOrigin}};
    std::priority_queue<std::tuple<double, long, long>> open;
    open.push({0, 0, 0});
    double reached = 0;
    while (!open.empty() && reached < farthest) {
        const auto [distance, i, j] = open.top();
        open.pop();
        reached = std::max(reached, distance);
        const double from = feet.at({i, j});
        const Node next[] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
        for (const Node& n : next) {
            if (feet.count(n) || away(n) > farthest + stride ||
                n.first * ax + n.second * ay < -1e-6) {
                continue;
            }
            const double x = origin.x + double(n.first * stride);
            const double y = origin.y + double(n.second * stride);
            if (const std::optional<double> to = feetAfterMove(solids, x, y, from, player)) {
                feet[n] = *to;
                open.push({away(n), n.first, n.second});
            }
        }
    }
    return std::min(reached, farthest);
}

}  // namespace morvane::testing
