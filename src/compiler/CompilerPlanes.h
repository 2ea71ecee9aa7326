// The compiler's table of planes: every plane is stored with its opposite, and a plane
// within its tolerances of a stored one is that one. Lookups return what the compiler's
// own search would return, also when several stored planes are within tolerance.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/CompilerGeometry.h"

namespace morvane::compiler {

class PlaneTable {
  public:
    // Room for `capacity` planes (opposites included); findOrAdd refuses to grow beyond it.
    explicit PlaneTable(std::int32_t capacity);

    // The number of the stored plane that matches `plane` after snapping it, or -1.
    std::int32_t find(Plane plane) const;
    // find(), or else stores the snapped plane with its opposite and returns the number
    // of the one facing as asked; -1 when the table is full.
    std::int32_t findOrAdd(Plane plane);

    const Plane& plane(std::int32_t number) const { return planes_[number]; }
    std::int32_t size() const { return static_cast<std::int32_t>(planes_.size()); }
    bool full() const { return size() + 2 > capacity_; }

    // Planes are filed by a cell of distance and of the normal's X and Y: every plane
    // within tolerance of a wanted one lies in the wanted plane's cell or a next one.
    struct Cell {
        std::int32_t dist;
        std::int16_t x, y;
        bool operator==(const Cell& other) const {
            return dist == other.dist && x == other.x && y == other.y;
        }
    };

  private:
    struct Slot {
        Cell cell;
        std::int32_t newest;  // -1 for a free slot
    };

    std::int32_t findSnapped(const Plane& plane) const;
    void file(std::int32_t number);
    bool mayHold(std::uint64_t hash) const;
    std::size_t slotOf(const Cell& cell, std::uint64_t hash) const;

    std::int32_t capacity_;
    std::vector<Plane> planes_;
    std::vector<std::int32_t> older_;  // the next older plane in the same cell, or -1
    std::vector<Slot> slots_;          // open addressing, a power of two of them
    std::vector<std::uint64_t> filter_;
};

}  // namespace morvane::compiler
