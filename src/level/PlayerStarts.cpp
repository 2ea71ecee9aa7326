#include "level/PlayerStarts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/LevelEntities.h"
#include "level/StartRoom.h"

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

std::vector<std::int64_t> spotsAlong(std::int64_t low, std::int64_t high) {
    const std::int64_t from = low + kStartWallClearance, to = high - kStartWallClearance;
    if (from > to) return {(low + high) / 2};  // as far from both walls as the level allows
    const std::int64_t strides =
        ((to - from) / (kMostStartsAlong - 1) + kWalkStride - 1) / kWalkStride;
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

// Compared squared: exact for any level's coordinates on every build, where a square
// root of the library's could break ties between spots one way here and another there.
double squaredDistance(const MapVector& a, const MapVector& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Where the starts stand: on walkable ground kStartWallClearance from the walls where the
// level allows, each with room to walk kStartRoom (where no spot has, at least half the
// most any has) and looking where it has the most (startRooms). The player start nearest
// the middle; the deathmatch starts spread over the level, each as far from those before
// as can be and at least kDeathmatchSpacing from them. Only a bounded number of spots have
// their walks measured: those nearest the middle, and a spread of the rest. With no
// walkable spot, every start stands on the flattest.
constexpr std::size_t kMostDeathmatchStarts = 8;
constexpr double kDeathmatchSpacing = 256;
constexpr std::size_t kWalkedNearTheMiddle = 8;
constexpr std::size_t kWalkedSpread = 24;

class StartChoice {
  public:
    StartChoice(const std::vector<MapVector>& spots, const TerrainSurvey& survey,
                const TerrainBrushes& brushes, const PlayerBox& player)
        : spots_(spots), survey_(survey), player_(player) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            if (!survey.highestOver[i]) continue;
            if (survey.leastUpright[i] >= player.walkableUpright) walkable_.push_back(i);
            if (flattest_ == kNone || survey.leastUpright[i] > survey.leastUpright[flattest_]) {
                flattest_ = i;
            }
        }
        if (flattest_ == kNone) return;
        measureRoom(walkable_.empty() ? std::vector<std::size_t>{flattest_} : walkable_, brushes);
    }

    std::optional<StartPlacement> placement() const {
        if (flattest_ == kNone) return std::nullopt;
        const std::vector<std::size_t> roomy = roomiest();
        const std::size_t player = nearestTheMiddle(roomy);
        StartPlacement placed{placedAt(player),     {},
                              !walkable_.empty(),   survey_.leastUpright[flattest_],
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
            const double da = squaredDistance(spots_[a], spots_[0]),
                         db = squaredDistance(spots_[b], spots_[0]);
            return da < db || (da == db && a < b);
        };
        std::partial_sort(standable.begin(), standable.begin() + std::ptrdiff_t(near),
                          standable.end(), byMiddle);
        std::vector<std::size_t> chosen(standable.begin(),
                                        standable.begin() + std::ptrdiff_t(near));
        std::vector<double> nearest(standable.size(), 1e300);  // to the chosen
        const auto measureFrom = [&](std::size_t spot) {
            for (std::size_t k = 0; k < standable.size(); ++k) {
                nearest[k] =
                    std::min(nearest[k], squaredDistance(spots_[standable[k]], spots_[spot]));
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
        rooms_ = startRooms(from, brushes, survey_.extent, player_);
    }

    const StartRoom& room(std::size_t spot) const {
        const auto at = std::find(walked_.begin(), walked_.end(), spot);
        return rooms_[std::size_t(at - walked_.begin())];
    }

    // The measured spots with room for the whole walk; where none has, those with at
    // least half the longest walk found, so that several starts still stand apart.
    std::vector<std::size_t> roomiest() const {
        int longest = 0;
        for (const StartRoom& r : rooms_) longest = std::max(longest, r.reach);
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
            if (squaredDistance(spots_[i], spots_[0]) < squaredDistance(spots_[best], spots_[0]))
                best = i;
        }
        return best;
    }

    // Deathmatch spawns at the deathmatch starts alone: the first as far from the player
    // start as can be, the others kDeathmatchSpacing from each other.
    std::vector<std::size_t> deathmatchSpots(const std::vector<std::size_t>& among,
                                             std::size_t player) const {
        std::vector<std::size_t> deathmatch;
        while (deathmatch.size() < kMostDeathmatchStarts) {
            std::size_t best = kNone;
            double farthest = 0;
            for (const std::size_t i : among) {
                double nearest = deathmatch.empty() ? squaredDistance(spots_[i], spots_[player])
                                                    : std::numeric_limits<double>::max();
                for (const std::size_t c : deathmatch)
                    nearest = std::min(nearest, squaredDistance(spots_[i], spots_[c]));
                if (nearest > farthest) best = i, farthest = nearest;
            }
            if (best == kNone ||
                (!deathmatch.empty() && farthest < kDeathmatchSpacing * kDeathmatchSpacing)) {
                break;
            }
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
        return {playerStartOn(*survey_.highestOver[i], spots_[i].x, spots_[i].y, player_),
                room(i).yaw};
    }

    const std::vector<MapVector>& spots_;
    const TerrainSurvey& survey_;
    const PlayerBox& player_;
    std::vector<std::size_t> walkable_;
    std::size_t flattest_ = kNone;
    std::vector<std::size_t> walked_;  // the spots whose walks were measured
    std::vector<StartRoom> rooms_;     // theirs, in that order
};

}  // namespace

std::vector<MapVector> startSpots(const GenerationSettings& s, const MapVector& shift) {
    return spotsOver(s, shift);
}

std::optional<StartPlacement> placeStarts(const std::vector<MapVector>& spots,
                                          const TerrainSurvey& survey,
                                          const TerrainBrushes& brushes, const PlayerBox& player) {
    return StartChoice(spots, survey, brushes, player).placement();
}

}  // namespace morvane
