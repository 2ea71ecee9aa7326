// What "game-ready" means in every front end: a level that compiles and plays at once,
// sealed (hull, starts, light), its terrain detail, its middle on the origin.
#pragma once

#include "level/LevelComposition.h"

namespace morvane {

inline void makeGameReady(LevelOptions& options) {
    options.seal = options.detail = options.center = true;
}

}  // namespace morvane
