// The games and targets Morvane writes levels for, by name: each has its profile
// (GameProfile.h, TargetProfile.h), which is what the rest of the code asks.
#pragma once

namespace morvane {

enum class Game { Quake2, Quake1 };

// The engines a level is compiled for: Quake 2 as released, or the compiler's extended
// BSP format (-qbsp), which Q2RTX and the game's re-release load; Quake 1's version 29
// format for every engine, or BSP2 (-bsp2) for the engines that load it.
enum class Target { Quake2, Quake2Extended, Quake1, Quake1Bsp2 };

// What a front end opens with, unless asked for another.
constexpr Game kDefaultGame = Game::Quake2;
constexpr Target kDefaultTarget = Target::Quake2;

}  // namespace morvane
