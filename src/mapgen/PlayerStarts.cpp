#include "mapgen/PlayerStarts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <unordered_map>

#include "mapgen/LevelEntities.h"

namespace morvane {
namespace {

std::int32_t narrow(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// The spot starts look from first: over the grid's middle vertex.
MapVector middleVertex(const GenerationSettings& s, const MapVector& shift) {
    return {narrow(std::int64_t{s.fieldsX / 2} * s.unitsX + shift.x),
            narrow(-(std::int64_t{s.fieldsY / 2} * s.unitsY) + shift.y), 0};
}

// Candidate start spots: the middle vertex, then a lattice kStartSpacing apart (wider on
// levels of more than kMostStartsAlong of those along an axis) over the terrain,
// kStartWallClearance inside the walls, which stand against the terrain's edges. Spots a
// whole number of walk strides apart share the places their walks go through.
constexpr std::int64_t kStartSpacing = 64;
constexpr std::int64_t kMostStartsAlong = 64;
constexpr int kWalkStride = 16;

std::vector<std::int64_t> spotsAlong(std::int64_t low, std::int64_t high) {
    const std::int64_t from = low + kStartWallClearance, to = high - kStartWallClearance;
    if (from > to) return {(low + high) / 2};  // as far from both walls as the level allows
    const std::int64_t strides = ((to - from) / (kMostStartsAlong - 1) + kWalkStride - 1) / kWalkStride;
    const std::int64_t spacing = std::max(kStartSpacing, strides * kWalkStride);
    const std::int64_t steps = (to - from) / spacing + 1;
    const std::int64_t first = from + (to - from - (steps - 1) * spacing) / 2;
    std::vector<std::int64_t> spots;
    for (std::int64_t k = 0; k < steps; ++k) spots.push_back(first + k * spacing);
    return spots;
}

std::vector<MapVector> spotsOver(const GenerationSettings& s, const MapVector& shift) {
    const std::int64_t width = std::int64_t{s.fieldsX} * s.unitsX;
    const std::int64_t depth = -(std::int64_t{s.fieldsY} * s.unitsY);
    std::vector<MapVector> spots{middleVertex(s, shift)};
    for (const std::int64_t y : spotsAlong(std::min<std::int64_t>(0, depth) + shift.y,
                                           std::max<std::int64_t>(0, depth) + shift.y)) {
        for (const std::int64_t x : spotsAlong(std::min<std::int64_t>(0, width) + shift.x,
                                               std::max<std::int64_t>(0, width) + shift.x)) {
            spots.push_back({narrow(x), narrow(y), 0});
        }
    }
    return spots;
}

double distance(const MapVector& a, const MapVector& b) {
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// The walks a spot is judged by: from it to its neighbours on a lattice of kWalkStride
// units around it, and on from theirs, as far as a disc kStartRoom (and a stride) wide,
// once for each of kWalkHeadings half-discs, 22.5 degrees apart from east: the room a
// player has ahead looking that way. The headings' cosines and sines are written out, so
// that every build finds the same.
constexpr int kWalkRadius = kStartRoom / kWalkStride + 1;  // in strides
constexpr int kWalkHeadings = 16;
constexpr double kHeadingDegrees = 360.0 / kWalkHeadings;

struct Heading {
    double x, y;
};

constexpr double kCos22 = 0.92387953251128674, kSin22 = 0.38268343236508977;
constexpr double kCos45 = 0.70710678118654752;
constexpr std::array<Heading, kWalkHeadings> kHeadings{{
    {1, 0},          {kCos22, kSin22},   {kCos45, kCos45},   {kSin22, kCos22},
    {0, 1},          {-kSin22, kCos22},  {-kCos45, kCos45},  {-kCos22, kSin22},
    {-1, 0},         {-kCos22, -kSin22}, {-kCos45, -kCos45}, {-kSin22, -kCos22},
    {0, -1},         {kSin22, -kCos22},  {kCos45, -kCos45},  {kCos22, -kSin22},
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
                away_.push_back(std::hypot(double(east), double(north)) * kWalkStride);
            }
        }
    }
    const std::vector<Step>& places() const { return places_; }
    // How far the place at `index` lies from the spot.
    double away(std::size_t index) const { return away_[index]; }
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
    std::vector<double> away_;
};

const WalkDisc& walkDisc() {
    static const WalkDisc disc;
    return disc;
}

Area footprintAt(const MapVector& spot, const Step& step) {
    const double x = spot.x + double(step.east) * kWalkStride;
    const double y = spot.y + double(step.north) * kWalkStride;
    const double h = kPlayerHalfWidth;
    return {x - h, y - h, x + h, y + h};
}

// A unit clear of the walls, which the player's box must not touch.
bool insideWalls(const Area& box, const BrushExtent& walls) {
    return box.x0 >= walls.lowest.x + 1 && box.x1 <= walls.highest.x - 1 &&
           box.y0 >= walls.lowest.y + 1 && box.y1 <= walls.highest.y - 1;
}

// Where a start has room to go: the most it has ahead (up to kStartRoom) of any heading,
// and that heading.
struct Room {
    int reach = 0;
    int heading = 0;
};

struct PointHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const {
        return std::hash<std::int64_t>()(p.first * 1000003 + p.second);
    }
};

// The ground under every place of the discs around a few spots, surveyed in one pass.
class Walks {
  public:
    Walks(const std::vector<MapVector>& spots, const TerrainBrushes& brushes,
          const BrushExtent& walls)
        : walls_(walls) {
        const std::vector<Step>& places = walkDisc().places();
        std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::size_t, PointHash>
            areaAt;  // by the place's point
        std::vector<Area> areas;
        for (const MapVector& spot : spots) {
            for (const Step& step : places) {
                const std::int64_t x = std::int64_t{spot.x} + std::int64_t{step.east} * kWalkStride;
                const std::int64_t y = std::int64_t{spot.y} + std::int64_t{step.north} * kWalkStride;
                const auto [at, added] = areaAt.try_emplace({x, y}, areas.size());
                if (added) areas.push_back(footprintAt(spot, step));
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
        std::priority_queue<std::pair<double, std::size_t>> reached;
        reached.push({0, disc.indexOf(0, 0)});
        seen[disc.indexOf(0, 0)] = true;
        double farthest = 0;
        while (!reached.empty() && farthest < kStartRoom) {
            const std::size_t place = reached.top().second;
            reached.pop();
            farthest = std::max(farthest, disc.away(place));
            const Step& from = disc.places()[place];
            const double feet = *survey_.highestOver[areaOf_[first + place]];
            for (const Step& to : {Step{from.east + 1, from.north}, Step{from.east - 1, from.north},
                                   Step{from.east, from.north + 1}, Step{from.east, from.north - 1}}) {
                const std::size_t i = disc.indexOf(to.east, to.north);
                if (i == WalkDisc::kOutside || seen[i] || to.east * ahead.x + to.north * ahead.y < 0 ||
                    !walkable(first + i, spot, to, feet)) {
                    continue;
                }
                seen[i] = true;
                reached.push({disc.away(i), i});
            }
        }
        return std::min(int(farthest), kStartRoom);
    }

  private:
    bool walkable(std::size_t place, const MapVector& spot, const Step& to, double feet) const {
        const std::size_t area = areaOf_[place];
        const std::optional<double>& ground = survey_.highestOver[area];
        return insideWalls(footprintAt(spot, to), walls_) && ground &&
               *ground - feet <= kPlayerStepHeight - 1 &&
               survey_.restingUpright[area] >= kWalkableUpright;
    }

    BrushExtent walls_;
    std::vector<std::size_t> areaOf_;  // the surveyed area of each spot's places, in order
    TerrainSurvey survey_;
};

// Where the starts stand: on walkable ground kStartWallClearance from the walls where the
// level allows, each with room to walk kStartRoom in some direction and looking along
// the longest walk (of equal ones, the nearest the level's middle). The player start
// nearest the middle; the deathmatch starts spread over the level, each as far from those
// before as can be and at least kDeathmatchSpacing from them. Only a bounded number of
// spots have their walks measured: those nearest the middle, and a spread of the rest.
// With no walkable spot, every start stands on the flattest.
constexpr std::size_t kMostDeathmatchStarts = 8;
constexpr double kDeathmatchSpacing = 256;
constexpr std::size_t kWalkedNearTheMiddle = 8;
constexpr std::size_t kWalkedSpread = 24;

class StartChoice {
  public:
    StartChoice(const std::vector<MapVector>& spots, const TerrainSurvey& survey,
                const TerrainBrushes& brushes)
        : spots_(spots), survey_(survey) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (!survey.highestOver[i]) continue;
            if (survey.leastUpright[i] >= kWalkableUpright) walkable_.push_back(i);
            if (flattest_ == kNone || survey.leastUpright[i] > survey.leastUpright[flattest_]) {
                flattest_ = i;
            }
        }
        if (flattest_ == kNone) return;
        measureRoom(walkable_.empty() ? std::vector<std::size_t>{flattest_} : walkable_,
                    brushes);
    }

    std::optional<StartPlacement> placement() const {
        if (flattest_ == kNone) return std::nullopt;
        const std::vector<std::size_t> roomy = roomiest();
        const std::size_t player = nearestTheMiddle(roomy);
        StartPlacement placed{
            placedAt(player), {}, !walkable_.empty(), survey_.leastUpright[flattest_],
            wallDistance(player), double(room(player).reach)};
        for (const std::size_t spot : deathmatchSpots(roomy, player)) {
            placed.deathmatch.push_back(placedAt(spot));
            placed.wallDistance = std::min(placed.wallDistance, wallDistance(spot));
            placed.room = std::min(placed.room, double(room(spot).reach));
        }
        return placed;
    }

  private:
    static constexpr std::size_t kNone = std::size_t(-1);

    // The spots whose walks are measured: those nearest the middle, for the player start,
    // then each as far from those before as can be, for the deathmatch starts.
    std::vector<std::size_t> walked(std::vector<std::size_t> standable) const {
        const std::size_t near = std::min(kWalkedNearTheMiddle, standable.size());
        const auto byMiddle = [&](std::size_t a, std::size_t b) {
            const double da = distance(spots_[a], spots_[0]), db = distance(spots_[b], spots_[0]);
            return da < db || (da == db && a < b);
        };
        std::partial_sort(standable.begin(), standable.begin() + std::ptrdiff_t(near),
                          standable.end(), byMiddle);
        std::vector<std::size_t> chosen(standable.begin(), standable.begin() + std::ptrdiff_t(near));
        std::vector<double> nearest(standable.size(), 1e300);  // to the chosen
        const auto measureFrom = [&](std::size_t spot) {
            for (std::size_t k = 0; k < standable.size(); ++k) {
                nearest[k] = std::min(nearest[k], distance(spots_[standable[k]], spots_[spot]));
            }
        };
        for (const std::size_t spot : chosen) measureFrom(spot);
        while (chosen.size() < near + kWalkedSpread) {
            const auto farthest = std::max_element(nearest.begin(), nearest.end());
            if (*farthest <= 0) break;  // every spot measured
            chosen.push_back(standable[std::size_t(farthest - nearest.begin())]);
            measureFrom(chosen.back());
        }
        return chosen;
    }

    void measureRoom(const std::vector<std::size_t>& standable, const TerrainBrushes& brushes) {
        walked_ = walked(standable);
        std::vector<MapVector> from;
        for (const std::size_t i : walked_) from.push_back(spots_[i]);
        const Walks walks(from, brushes, survey_.extent);
        for (std::size_t w = 0; w < walked_.size(); ++w) {
            rooms_.push_back(roomOf(walks, w, walked_[w]));
        }
    }

    // The longest walk; of equal ones, the heading nearest the way to the level's middle.
    Room roomOf(const Walks& walks, std::size_t w, std::size_t i) const {
        const BrushExtent& walls = survey_.extent;
        const double toX = (double(walls.lowest.x) + walls.highest.x) / 2 - spots_[i].x;
        const double toY = (double(walls.lowest.y) + walls.highest.y) / 2 - spots_[i].y;
        Room best;
        double bestToward = 0;
        for (int heading = 0; heading < kWalkHeadings; ++heading) {
            const int reach = walks.reach(w, spots_[i], heading);
            const double toward =
                kHeadings[std::size_t(heading)].x * toX + kHeadings[std::size_t(heading)].y * toY;
            if (heading == 0 || reach > best.reach || (reach == best.reach && toward > bestToward)) {
                best = {reach, heading};
                bestToward = toward;
            }
        }
        return best;
    }

    const Room& room(std::size_t spot) const {
        const auto at = std::find(walked_.begin(), walked_.end(), spot);
        return rooms_[std::size_t(at - walked_.begin())];
    }

    // The measured spots with room for the whole walk; where none has, those with at
    // least half the longest walk found, so that several starts still stand apart.
    std::vector<std::size_t> roomiest() const {
        int longest = 0;
        for (const Room& r : rooms_) longest = std::max(longest, r.reach);
        const int least = longest >= kStartRoom ? kStartRoom : longest / 2;
        std::vector<std::size_t> roomy;
        for (std::size_t w = 0; w < walked_.size(); ++w) {
            if (rooms_[w].reach >= least) roomy.push_back(walked_[w]);
        }
        return roomy;
    }

    std::size_t nearestTheMiddle(const std::vector<std::size_t>& among) const {
        std::size_t best = among[0];
        for (const std::size_t i : among) {
            if (distance(spots_[i], spots_[0]) < distance(spots_[best], spots_[0])) best = i;
        }
        return best;
    }

    std::vector<std::size_t> deathmatchSpots(const std::vector<std::size_t>& among,
                                             std::size_t player) const {
        std::vector<std::size_t> chosen{player}, deathmatch;
        while (deathmatch.size() < kMostDeathmatchStarts) {
            std::size_t best = kNone;
            double farthest = 0;
            for (const std::size_t i : among) {
                double nearest = distance(spots_[i], spots_[chosen[0]]);
                for (const std::size_t c : chosen)
                    nearest = std::min(nearest, distance(spots_[i], spots_[c]));
                if (nearest > farthest) best = i, farthest = nearest;
            }
            if (best == kNone || farthest < kDeathmatchSpacing) break;
            chosen.push_back(best);
            deathmatch.push_back(best);
        }
        if (deathmatch.empty()) deathmatch.push_back(player);  // no room for more
        return deathmatch;
    }

    double wallDistance(std::size_t i) const {
        const BrushExtent& walls = survey_.extent;
        const MapVector& at = spots_[i];
        return std::min({double(at.x) - walls.lowest.x, double(walls.highest.x) - at.x,
                         double(at.y) - walls.lowest.y, double(walls.highest.y) - at.y});
    }

    PlacedStart placedAt(std::size_t i) const {
        return {playerStartOn(*survey_.highestOver[i], spots_[i].x, spots_[i].y),
                room(i).heading * kHeadingDegrees};
    }

    const std::vector<MapVector>& spots_;
    const TerrainSurvey& survey_;
    std::vector<std::size_t> walkable_;
    std::size_t flattest_ = kNone;
    std::vector<std::size_t> walked_;  // the spots whose walks were measured
    std::vector<Room> rooms_;          // theirs, in that order
};

}  // namespace

std::vector<MapVector> startSpots(const GenerationSettings& s, const MapVector& shift) {
    return spotsOver(s, shift);
}

std::optional<StartPlacement> placeStarts(const std::vector<MapVector>& spots,
                                          const TerrainSurvey& survey,
                                          const TerrainBrushes& brushes) {
    return StartChoice(spots, survey, brushes).placement();
}

}  // namespace morvane
