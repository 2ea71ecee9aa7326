// The dialog and the command line make one request of the same settings: the map the
// dialog's choices plan and write is byte for byte the command line's with the matching
// options, a max error of 0 included (only coplanar cells merge; a blank field, like a
// command line without --max-error, keeps the full grid).
#include <map>

#include "CommandLineFixture.h"
#include "StringSink.h"
#include "TestImages.h"
#include "dialog/LevelChoices.h"
#include "dialog/RememberedSettings.h"
#include "mapfile/MapWriter.h"

namespace morvane::testing {
namespace {

// The level fields as the dialog opens with them.
LevelTexts openingTexts() {
    const DialogSettings s = defaultDialogSettings();
    LevelTexts texts;
    texts.gameReady = s.gameReady;
    texts.fit = s.fit;
    texts.sunAzimuth = s.sunAzimuth;
    texts.sunElevation = s.sunElevation;
    texts.maxError = s.maxError;
    texts.steepTexture = s.steepTexture;
    texts.steepAngle = s.steepAngle;
    return texts;
}

GenerationSettings sixteenCells() {
    GenerationSettings settings = initialSettings();
    settings.fieldsX = settings.fieldsY = 16;
    return settings;
}

// What Generate writes for the fields, had it the image: its plan and its writer.
std::string dialogMap(const HeightfieldImage& image, const LevelTexts& texts, Target target) {
    EXPECT_EQ(levelInputProblem(texts, targetProfile(target).game), "");
    const LevelChoices choices = levelChoicesFrom(texts, target);
    const std::string texture = textureForGame(kTextureNames[0], targetProfile(target).game);
    const PlanResult plan = planLevel(image, levelRequestFor(sixteenCells(), texture, choices, 1));
    EXPECT_TRUE(plan.level.has_value());
    StringSink sink;
    if (plan.level) EXPECT_TRUE(writeLevel(sink, *plan.level, [](std::int32_t) {}));
    return sink.text;
}

TEST_F(CommandLineTest, TheDialogsChoicesWriteTheCommandLinesMap) {
    // Four planes, whose cells merge at a max error of 0.
    const tools::Heightmap pyramid = tools::makePyramid(33, 33);
    const std::string picture = image("pyramid.tga", pyramid);
    const HeightfieldImage loaded = loadedImage(pyramid.width, pyramid.height, pyramid.pixels);
    const struct {
        const char* name;
        void (*type)(LevelTexts&);
        Target target;
        const char* options;
    } cases[] = {
        {"blank: the full grid", [](LevelTexts& t) { t.maxError = " "; }, Target::Quake2, ""},
        {"0", [](LevelTexts& t) { t.maxError = "0"; }, Target::Quake2, "--max-error 0"},
        {"2,5", [](LevelTexts& t) { t.maxError = "2,5"; }, Target::Quake2, "--max-error 2.5"},
        {"fit, ignoring the max error",
         [](LevelTexts& t) { t.fit = true, t.gameReady = true, t.maxError = "3"; },
         Target::Quake2Extended, "--fit --game-ready --target q2-extended"},
        {"game-ready with the sun and a steep texture",
         [](LevelTexts& t) {
             t.gameReady = true, t.sunAzimuth = "120", t.sunElevation = "50";
             t.maxError = "0", t.steepTexture = "rock5_2", t.steepAngle = "30";
         },
         Target::Quake1,
         "--game quake1 --game-ready --sun 120 50 --max-error 0 --steep-texture rock5_2 "
         "--steep-angle 30"},
    };
    std::map<std::string, std::string> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelTexts texts = openingTexts();
        c.type(texts);
        const fs::path map = folder / "cli.map";
        const ProgramRun result = run(shellQuoted(picture) + " -o " + shellQuoted(map.string()) +
                                      " --fields-x 16 --fields-y 16 " + c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        written[c.name] = readFile(map);
        EXPECT_TRUE(dialogMap(loaded, texts, c.target) == written[c.name]);
    }
    EXPECT_NE(written["0"], written["blank: the full grid"]);
    EXPECT_EQ(openingTexts().maxError, "") << "the dialog opens with the full grid";
}

}  // namespace
}  // namespace morvane::testing
