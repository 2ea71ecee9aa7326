#include "level/StartRoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <unordered_map>
#include <utility>

#include "level/TerrainSurvey.h"

namespace morvane {
namespace {

// The walks a spot is judged by: from it to its neighbours on a lattice of kWalkStride
// units around it, and on from theirs, within kStartRoom and a stride of it, once for each
// of kWalkHeadings half-discs, 22.5 degrees apart from east: the room a player has ahead
// looking that way. The headings' cosines and sines are written out, so that every build
// finds the same.
constexpr int kWalkRadius = kStartRoom / kWalkStride + 1;  // in strides
constexpr int kWalkHeadings = 16;
constexpr double kHeadingDegrees = 360.0 / kWalkHeadings;

struct Heading {
    double x, y;
};

constexpr double kCos22 = 0.92387953251128674, kSin22 = 0.38268343236508977;
constexpr double kCos45 = 0.70710678118654752;
constexpr std::array<Heading, kWalkHeadings> kHeadings{{
    {1, 0},
    {kCos22, kSin22},
    {kCos45, kCos45},
    {kSin22, kCos22},
    {0, 1},
    {-kSin22, kCos22},
    {-kCos45, kCos45},
    {-kCos22, kSin22},
    {-1, 0},
    {-kCos22, -kSin22},
    {-kCos45, -kCos45},
    {-kSin22, -kCos22},
    {0, -1},
    {kSin22, -kCos22},
    {kCos45, -kCos45},
    {kCos22, -kSin22},
}};

// A place of the lattice around a spot, in strides east and north of it.
struct Step {
    int east, north;
};

// The lattice's places within the disc, and each one's index among them.
class WalkDisc {
  public:
    WalkDisc() : index_(std::size_t(kSide * kSide), kOutside) {
        for (int north = -kWalkRadius; north <= kWalkRadius; ++north) {
            for (int east = -kWalkRadius; east <= kWalkRadius; ++east) {
                if (east * east + north * north > kWalkRadius * kWalkRadius) continue;
                index_[slot(east, north)] = places_.size();
                places_.push_back({east, north});
                away_.push_back(east * east + north * north);
            }
        }
    }
    const std::vector<Step>& places() const { return places_; }
    // How far the place at `index` lies from the spot, squared, in strides: whole numbers,
    // the same on every build.
    int awaySquared(std::size_t index) const { return away_[index]; }
    // The place's index, or kOutside beyond the disc.
    std::size_t indexOf(int east, int north) const {
        if (std::abs(east) > kWalkRadius || std::abs(north) > kWalkRadius) return kOutside;
        return index_[slot(east, north)];
    }
    static constexpr std::size_t kOutside = std::size_t(-1);

  private:
    static constexpr int kSide = 2 * kWalkRadius + 1;
    static std::size_t slot(int east, int north) {
        return std::size_t(north + kWalkRadius) * kSide + std::size_t(east + kWalkRadius);
    }
    std::vector<std::size_t> index_;
    std::vector<Step> places_;
    std::vector<int> away_;
};

const WalkDisc& walkDisc() {
    static const WalkDisc disc;
    return disc;
}

// The ground a place is judged by: under the player's box and a unit round it, so that a
// steep face the box only touches stops the walk, and a step is measured from no lower than
// the box could rest. With a step of two units less, the walk goes nowhere the engines'
// player could not.
constexpr double kWalkMargin = 1;
constexpr double kWalkStepShort = 2;

Area footprintAt(const MapVector& spot, const Step& step, const PlayerBox& player) {
    const double x = spot.x + double(step.east) * kWalkStride;
    const double y = spot.y + double(step.north) * kWalkStride;
    const double h = player.halfWidth + kWalkMargin;
    return {x - h, y - h, x + h, y + h};
}

// A unit clear of the walls, which the player's box must not touch.
bool insideWalls(const Area& box, const BrushExtent& walls) {
    return box.x0 >= walls.lowest.x + 1 && box.x1 <= walls.highest.x - 1 &&
           box.y0 >= walls.lowest.y + 1 && box.y1 <= walls.highest.y - 1;
}

struct PointHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const {
        return std::hash<std::int64_t>()(p.first * 1000003 + p.second);
    }
};

// The ground under every place of the discs around a few spots, surveyed in one pass.
class Walks {
  public:
    Walks(const std::vector<MapVector>& spots, const TerrainBrushes& brushes,
          const BrushExtent& walls, const PlayerBox& player)
        : walls_(walls), player_(player) {
        const std::vector<Step>& places = walkDisc().places();
        std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::size_t, PointHash>
            areaAt;  // by the place's point
        std::vector<Area> areas;
        for (const MapVector& spot : spots) {
            for (const Step& step : places) {
                const std::int64_t x = std::int64_t{spot.x} + std::int64_t{step.east} * kWalkStride;
                const std::int64_t y =
                    std::int64_t{spot.y} + std::int64_t{step.north} * kWalkStride;
                const auto [at, added] = areaAt.try_emplace({x, y}, areas.size());
                if (added) areas.push_back(footprintAt(spot, step, player));
                areaOf_.push_back(at->second);
            }
        }
        survey_ = surveyTerrain(brushes, areas);
    }

    // How far from spot `at` (of those given) a player gets, never behind the line
    // through it across `heading`: moving to a neighbouring place inside the walls, on
    // ground it stands on, at most a step above the place before (lower is a drop, which
    // the player survives). Up to kStartRoom.
    int reach(std::size_t at, const MapVector& spot, int heading) const {
        const WalkDisc& disc = walkDisc();
        const std::size_t first = at * disc.places().size();
        const Heading& ahead = kHeadings[std::size_t(heading)];
        std::vector<bool> seen(disc.places().size(), false);
        // The farthest place reached goes on first: on open ground a straight run.
        std::priority_queue<std::pair<int, std::size_t>> reached;
        reached.push({0, disc.indexOf(0, 0)});
        seen[disc.indexOf(0, 0)] = true;
        constexpr int kRoomSquared = (kStartRoom / kWalkStride) * (kStartRoom / kWalkStride);
        int farthest = 0;  // squared, in strides
        while (!reached.empty() && farthest < kRoomSquared) {
            const std::size_t place = reached.top().second;
            reached.pop();
            farthest = std::max(farthest, disc.awaySquared(place));
            const Step& from = disc.places()[place];
            const double feet = *survey_.highestOver[areaOf_[first + place]];
            for (const Step& to :
                 {Step{from.east + 1, from.north}, Step{from.east - 1, from.north},
                  Step{from.east, from.north + 1}, Step{from.east, from.north - 1}}) {
                const std::size_t i = disc.indexOf(to.east, to.north);
                if (i == WalkDisc::kOutside || seen[i] ||
                    to.east * ahead.x + to.north * ahead.y < 0 ||
                    !walkable(first + i, spot, to, feet)) {
                    continue;
                }
                seen[i] = true;
                reached.push({disc.awaySquared(i), i});
            }
        }
        return std::min(int(std::sqrt(double(farthest)) * kWalkStride), kStartRoom);
    }

  private:
    bool walkable(std::size_t place, const MapVector& spot, const Step& to, double feet) const {
        const std::size_t area = areaOf_[place];
        const std::optional<double>& ground = survey_.highestOver[area];
        return insideWalls(footprintAt(spot, to, player_), walls_) && ground &&
               *ground - feet <= player_.stepHeight - kWalkStepShort &&
               survey_.restingUpright[area] >= player_.walkableUpright;
    }

    BrushExtent walls_;
    const PlayerBox& player_;
    std::vector<std::size_t> areaOf_;  // the surveyed area of each spot's places, in order
    TerrainSurvey survey_;
};

// The most room of any heading; of equal ones, the heading nearest the way to the level's
// middle.
StartRoom roomOf(const Walks& walks, std::size_t at, const MapVector& spot,
                 const BrushExtent& walls) {
    const double toX = (double(walls.lowest.x) + walls.highest.x) / 2 - spot.x;
    const double toY = (double(walls.lowest.y) + walls.highest.y) / 2 - spot.y;
    int bestReach = -1, bestHeading = 0;
    double bestToward = 0;
    for (int heading = 0; heading < kWalkHeadings; ++heading) {
        const int reach = walks.reach(at, spot, heading);
        const Heading& way = kHeadings[std::size_t(heading)];
        const double toward = way.x * toX + way.y * toY;
        if (reach > bestReach || (reach == bestReach && toward > bestToward)) {
            bestReach = reach, bestHeading = heading, bestToward = toward;
        }
    }
    return {bestReach, bestHeading * kHeadingDegrees};
}

}  // namespace

std::vector<StartRoom> startRooms(const std::vector<MapVector>& spots,
                                  const TerrainBrushes& brushes, const BrushExtent& walls,
                                  const PlayerBox& player) {
    const Walks walks(spots, brushes, walls, player);
    std::vector<StartRoom> rooms;
    for (std::size_t at = 0; at < spots.size(); ++at) {
        rooms.push_back(roomOf(walks, at, spots[at], walls));
    }
    return rooms;
}

}  // namespace morvane
