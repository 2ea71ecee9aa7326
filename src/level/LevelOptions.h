// What a level holds besides the terrain, as the front ends ask for it: sealed or open,
// detail, where it stands, its textures, its light and its faces' format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/SettingsSchema.h"

namespace morvane {

// How a sealed level is lit: by a sun that casts shadows, with the light of the sky all
// round (its ambient), and the sky's faces giving off light of their own; or by a lattice
// of lamps. The sun's light and its ambient are the game's own (LightProfile) unless given.
struct LevelLight {
    bool sun = true;
    // Degrees from east, counterclockwise seen from above, and above the horizon.
    double sunAzimuth = settingDefault(Setting::SunAzimuth);
    double sunElevation = settingDefault(Setting::SunElevation);
    std::optional<std::int32_t> sunLight;
    std::optional<std::int32_t> sunAmbient;
    // What the sky gives off; the game's own unless given (LightProfile: none with Quake
    // 2's sun, whose ambient is even where the sky's light falls with the distance to the
    // ceiling).
    std::optional<std::int32_t> skyLight;
    bool lamps = false;  // a lattice of lamps above the terrain instead of the sky
};

// How each face's texture is placed: offsets, rotation and scales alone, the compiler
// choosing the axes ("standard"), or the axes written out (Valve 220), which some editors
// prefer. Both place every texture alike.
enum class MapFormat { Standard, Valve220 };

struct LevelOptions {
    bool seal = false;                                   // hull, player starts and lights
    bool detail = false;                                 // terrain faces marked detail
    bool center = false;                                 // the grid's X and Y middle on the origin
    std::int32_t offsetX = 0, offsetY = 0, offsetZ = 0;  // after centring
    std::int32_t headroom = 256;  // from the highest terrain top to the ceiling
    std::string hullTexture;      // empty: the sky
    std::string steepTexture;     // tops steeper than steepAngle; empty: the terrain's texture
    double steepAngle = settingDefault(Setting::SteepAngle);  // degrees from level
    std::string sideTexture;      // the prisms' vertical sides; empty: the terrain's texture
    LevelLight light;             // with seal: how the level is lit
    MapFormat format = MapFormat::Standard;
    std::string wad;  // Quake 1: the WAD the textures come from, written as the world's key
};

}  // namespace morvane
