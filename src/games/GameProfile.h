// What a game decides about its levels, as data: the face format, the textures and what
// their names mean, the room a sealed level needs, how detail is marked, the keys that
// light it, the compiler that judges it. Code asks the profile rather than the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/Game.h"
#include "model/MapGeometry.h"

namespace morvane {

using EntityKeys = std::vector<std::pair<std::string, std::string>>;

// The textures a game's levels get unless others are asked for (names of the original
// games' textures; Quake 1's from the WADs its community uses), and what its names are.
struct GameTextures {
    const char* terrain;
    const char* sky;
    const char* steep;                 // a rock for steep tops, offered, never a default
    std::vector<const char*> choices;  // offered in texture lists, the terrain's first
    bool withoutFolder;                // names stand alone, as a WAD holds them: no folder in them
    // What its compiler makes of a brush by its texture's name (sky, liquids, clip,
    // skip...): the rules of namedContents(); otherwise every name is a solid.
    bool contentsByName;
};

// The player's box about its origin, and the ground it may go on: it steps up ledges of up
// to `stepHeight` units and stands where the ground's normal has z at least
// `walkableUpright`.
struct PlayerBox {
    std::int32_t halfWidth;
    std::int32_t belowOrigin;  // to its feet
    std::int32_t aboveOrigin;
    std::int32_t stepHeight;
    double walkableUpright;

    constexpr std::int32_t height() const { return belowOrigin + aboveOrigin; }
};

// What a sealed level must have room for inside its hull: the player (32 x 32 x 56) in
// Quake 2; in Quake 1 also its compiler's largest clipping hull (64 x 64 x 88, from 24
// below an entity to 64 above), which it fills from an entity with room for that box.
// Each with 8 units to spare on either side.
struct RoomInside {
    std::int32_t boxHeight, boxWidth;  // what must stand inside
    std::int32_t headroom;             // from the highest top to the ceiling
    std::int32_t width;                // across the terrain, along x and along y
    const char* whose;                 // in messages: "the player is 56 units tall"
};

// The compiler's largest clipping hull, from below an entity to above it, where its fill
// starts from an entity in the open air.
struct LargestHull {
    std::int32_t below, above;
};

// How the terrain is marked detail: by its faces' contents, or by an entity of its own.
struct DetailMarking {
    std::optional<FaceSurface> surface;
    const char* entity;     // null: the world's brushes
    EntityKeys entityKeys;  // after the entity's classname
};

// Where a sealed level's sky comes from: the hull's texture, its faces' fields and the
// world's key naming the sky the engine draws.
struct SkyRules {
    const char* texture;
    std::optional<FaceSurface> surface;  // on the sky's faces; none: the name makes it sky
    const char* worldKey;                // null: none
    const char* worldValue;
};

// Lights at most `spacing` apart along X and Y, one over the middle of each cell of a
// lattice of whole grid cells, `height` above the highest top in that cell.
// A lamp gives (value - distance) x cos x 0.25, so lamps of 450 that high and that far
// apart light the ground at a mean of 100 to 150, saturating none of it.
struct LightRule {
    std::int32_t spacing = 256;
    std::int32_t height = 160;
    std::int32_t value = 450;
};

// What a key's value holds, taken from the level's light.
enum class LightValue {
    Text,          // the template's own text
    SunTarget,     // the name of the sun's target (LightProfile::sunPointer)
    SunLight,      // the sun's light, the game's own unless given
    SunAmbient,    // the light all round, the game's own unless given
    SunDirection,  // "yaw pitch 0" of the way the sun's light travels
    SkyLight,      // the sky's light, with or without the sun as the game has it
};

struct KeyTemplate {
    const char* key;
    LightValue value;
    const char* text = "";  // for Text
};

// How a sealed level is lit by the sun and the sky in this game. The sun's light and its
// ambient are chosen so that ground the sun cannot see reads as shade: 40 to 45% of the
// sunlit ground's light on level ground (35 degrees of elevation), with the terrain's mean
// within the game's band (measured on the sample, noise and simplified levels of 10 x 10
// to 128 x 128 cells, and a pillar's shadow).
struct LightProfile {
    std::int32_t sunLight;
    std::int32_t sunAmbient;
    // The sky's light unless given, with the sun (and with lamps) and without it: on the
    // sky's faces where SkyRules has a surface, otherwise a world key's (SkyLight).
    std::int32_t skyWithSun;
    std::int32_t skyWithoutSun;
    std::vector<KeyTemplate> sunKeys;    // the world's, with the sun
    std::vector<KeyTemplate> noSunKeys;  // the world's, with the sky alone
    bool sunPointer;  // the sun's direction is a light aimed at a target over the terrain
    LightRule lamps;
};

// Which model of the compiler counts the level against its limits.
enum class CompilerModel {
    Quake2Bsp,  // brush sides, planes and bevels as its bsp stage derives them; the tree
    Quake1Bsp,  // its own sides, clipping hulls and faces' points (Quake1Estimate)
};

// What the compiler does with terrain brushes the settings make faulty, in its own words.
struct FaultOutcomes {
    const char* noThickness;
    const char* noWidth;
    const char* upsideDown;  // a negative height
    const char* mirrored;    // one negative cell size
};

// How its compiler's log says it refused a map: it exits 0 on some refusals (a leak), so
// its words are read.
struct CompilerLog {
    std::vector<const char*> refusals;  // a line holding one of these refuses the map
    bool ignoreCase;
    // A line that only heralds the message on the next; null: none.
    const char* banner;
    // A complaint about a brush, "Entity 0, Brush 12: ...", refuses it too.
    bool brushComplaints;
};

struct GameProfile {
    Game game;
    const char* name;   // on the command line
    const char* title;  // in messages
    Target defaultTarget;
    GameTextures textures;
    PlayerBox player;
    // Faces end with contents, flags and value; the sides and bottoms a sealed level buries
    // carry these flags (none: as the terrain's other faces).
    bool faceFields;
    std::uint32_t buriedFlags;
    DetailMarking detail;
    SkyRules sky;
    RoomInside room;
    std::optional<LargestHull> largestHull;
    LightProfile light;
    // The world's key naming the texture files, as a mapper gives them; null: none.
    const char* textureFilesKey;
    // Its compiler reads a backslash in a value as an escape: written as a forward slash,
    // which it and the engines read as the same folder separator.
    bool slashesForBackslashes;
    CompilerModel model;
    FaultOutcomes faults;
    // Where its compiler expects the map, under the game's folder; empty: anywhere.
    const char* mapFolder;
    CompilerLog log;
};

const GameProfile& gameProfile(Game game);
extern const std::array<Game, 2> kGames;

}  // namespace morvane
