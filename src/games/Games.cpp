#include "games/GameProfile.h"

#include "model/GenerationSettings.h"

namespace morvane {

namespace {

// 32 x 32 x 56 units, the origin 24 above the feet.
constexpr PlayerBox kQuake2Player{16, 24, 32, 18, 0.7};
// From 24 below an entity's origin to 64 above.
constexpr LargestHull kQuake1LargestHull{24, 64};

// Quake 2's sun is a light aimed at a target; its ambient is added to every sample that
// sees the sky, and the sky's faces give off light of their own where no sun shines.
// Its compiler's bsp stage stands tops near upright on an axis, and the faces a sealed
// level buries are nodraw, which leaves slivers cut off their own planes no face at all.
const GameProfile kQuake2Profile = {
    Game::Quake2,
    "quake2",
    "Quake 2",
    Target::Quake2,
    {kTextureNames.front(),
     "e1u1/sky1",
     "e1u1/rocks16_2",
     {kTextureNames.begin(), kTextureNames.end()},
     /*withoutFolder=*/false,
     /*contentsByName=*/false},
    kQuake2Player,
    /*faceFields=*/true,
    /*buriedFlags=*/kNodrawFlag,
    {kDetailSurface, /*entity=*/nullptr, {}},
    {"e1u1/sky1", kSkySurface, "sky", "unit1_"},
    // The player, with 8 units to spare on every side.
    {kQuake2Player.height(), 2 * kQuake2Player.halfWidth, kQuake2Player.height() + 8,
     2 * kQuake2Player.halfWidth + 16, "the player is "},
    /*largestHull=*/std::nullopt,
    {/*sunLight=*/150,
     /*sunAmbient=*/60,
     /*skyWithSun=*/0,
     /*skyWithoutSun=*/150,
     {{"_sun", LightValue::SunTarget},
      {"_sun_light", LightValue::SunLight},
      {"_sun_ambient", LightValue::SunAmbient},
      // Without a colour the sun takes the sky's, which is none for a sky that gives off none.
      {"_sun_color", LightValue::Text, "1 1 1"}},
     /*noSunKeys=*/{},
     /*sunPointer=*/true,
     {256, 160, 450}},
    /*textureFilesKey=*/nullptr,
    /*slashesForBackslashes=*/false,
    CompilerModel::Quake2Bsp,
    {"the compiler stops with \"FloatPlane: bad normal\"",
     "the compiler stops with \"FloatPlane: bad normal\"",
     "the compiler drops them all (\"no visible sides on brush\")",
     "the compiler drops them all (\"no visible sides on brush\")"},
    "baseq2/maps",
    {{"leaked", "LEAK", "ERROR", "Error", "exceed", "MAX_MAP"},
     /*ignoreCase=*/false,
     "************ ERROR ************",
     /*brushComplaints=*/true},
};

// Quake 1's sun is a direction, "yaw pitch roll" of the way its light travels; its ambient
// is the least light of every face (_minlight). Its sky's faces give off nothing: a dome of
// suns over the level stands for them, at 120 beside the sun (bright enough that the
// shadows keep their shade); without the sun the dome alone lights the level, where 150
// leaves open ground at a mean of about 50, below the engines' band, and 250 about 85.
// Its light stage smooths the light across the faces of an entity that asks for it
// (_phong), between faces that meet at less than the angle: the facets of sloped terrain
// blend, and cliffs steeper than the angle against their neighbours stay sharp. Its lamps
// fall off linearly to nothing at their value's distance and it halves what they sum:
// 450 saturates 75 to 87% of the ground, 300 leaves it at a mean of 53 to 76, 330 at
// about 85 to 120 (the sample and white noise, 10 x 10 and 20 x 20).
const GameProfile kQuake1Profile = {
    Game::Quake1,
    "quake1",
    "Quake 1",
    Target::Quake1,
    {"wgrass1_1",
     "sky1",
     "rock5_2",
     {"wgrass1_1", "ground1_6", "rock5_2"},
     /*withoutFolder=*/true,
     /*contentsByName=*/true},
    // Its first clipping hull, the player's, is Quake 2's box.
    kQuake2Player,
    /*faceFields=*/false,
    /*buriedFlags=*/0,
    {/*surface=*/std::nullopt, "func_detail", {{"_phong", "1"}, {"_phong_angle", "45"}}},
    {"sky1", /*surface=*/std::nullopt, /*worldKey=*/nullptr, nullptr},
    // Its largest clipping hull (64 x 64 x 88), with 8 units to spare on every side.
    {kQuake1LargestHull.below + kQuake1LargestHull.above, 64,
     kQuake1LargestHull.below + kQuake1LargestHull.above + 16, 64 + 16,
     "Quake 1's compiler needs room for its largest clipping hull, "},
    kQuake1LargestHull,
    {/*sunLight=*/130,
     /*sunAmbient=*/35,
     /*skyWithSun=*/120,
     /*skyWithoutSun=*/250,
     {{"_sunlight", LightValue::SunLight},
      {"_sunlight_mangle", LightValue::SunDirection},
      {"_sunlight_color", LightValue::Text, "255 255 255"},
      {"_sunlight2", LightValue::SkyLight},
      {"_minlight", LightValue::SunAmbient}},
     {{"_sunlight2", LightValue::SkyLight}},
     /*sunPointer=*/false,
     {256, 160, 330}},
    /*textureFilesKey=*/"wad",
    /*slashesForBackslashes=*/true,
    CompilerModel::Quake1Bsp,
    {"the compiler stops with \"CheckFace: ... coordinate out of range\"",
     "the compiler crashes after \"Brush plane with no normal\"",
     "the compiler stops with \"CheckFace: ... coordinate out of range\"",
     "the compiler drops them all (\"Couldn't create brush faces\")"},
    "",
    // It writes a level that leaks all the same, saying "no filling performed".
    {{"error", "no filling performed", "leak", "exceeds", "exceeded"},
     /*ignoreCase=*/true,
     "************ ERROR ************",
     /*brushComplaints=*/false},
};

}  // namespace

const std::array<Game, 2> kGames = {Game::Quake2, Game::Quake1};

const GameProfile& gameProfile(Game game) {
    return game == Game::Quake1 ? kQuake1Profile : kQuake2Profile;
}

}  // namespace morvane
