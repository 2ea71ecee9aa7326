// The settings a run leaves: kept when the dialog closes and shown by the next run, with
// the folders the open and save dialogs start in; a damaged file gives the defaults without
// a word, and "Defaults" brings them back.
#include <windows.h>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using Settings = DialogTest;

struct ShownText {
    int id;
    const char* text;
};

// What the dialog shows with the seed's defaults and the later options' own.
const ShownText kDefaultTexts[] = {
    {IDC_FIELDS_X, "10"},    {IDC_FIELDS_Y, "10"},
    {IDC_UNITS_X, "64"},     {IDC_UNITS_Y, "64"},
    {IDC_UNITS_Z, "8"},      {IDC_Z_HIGH, "64"},
    {IDC_Z_LOW, "-64"},      {IDC_TEXTURE, "e1u1/c_met11_2"},
    {IDC_SUN_AZIMUTH, "60"}, {IDC_SUN_ELEVATION, "35"},
    {IDC_TARGET, "Quake 2"}, {IDC_MAX_ERROR, ""},
    {IDC_STEEP_TEXTURE, ""}, {IDC_STEEP_ANGLE, "40"},
};

// Every setting other than its default, as a user types and clicks it.
const ShownText kChangedTexts[] = {
    {IDC_FIELDS_X, "33"},
    {IDC_UNITS_Z, "16"},
    {IDC_Z_HIGH, "2000"},  // beyond the arrows' range: kept as typed
    {IDC_TEXTURE, "e1u1/grass1_8"},
    {IDC_SUN_AZIMUTH, "200"},
    {IDC_SUN_ELEVATION, "30.5"},
    {IDC_MAX_ERROR, "2.5"},
    {IDC_STEEP_TEXTURE, "e1u1/rocks16_2"},
    {IDC_STEEP_ANGLE, "35"},
};
const int kChangedChecks[] = {IDC_GAME_READY, IDC_FIT};

void expectTexts(HWND dialog, const ShownText* begin, const ShownText* end) {
    for (const ShownText* shown = begin; shown != end; ++shown) {
        EXPECT_EQ(controlText(dialog, shown->id), shown->text) << "control " << shown->id;
    }
}

void expectDefaults(HWND dialog) {
    expectTexts(dialog, std::begin(kDefaultTexts), std::end(kDefaultTexts));
    EXPECT_TRUE(isChecked(dialog, IDC_INTERPOLATE));
    EXPECT_TRUE(isChecked(dialog, IDC_MODE_WIREFRAME));
    for (const int id :
         {IDC_MODE_TRIANGLE, IDC_MODE_QUAD, IDC_MODE_MESH, IDC_GAME_READY, IDC_FIT}) {
        EXPECT_FALSE(isChecked(dialog, id)) << "control " << id;
    }
}

void change(HWND dialog) {
    for (const ShownText& changed : kChangedTexts) setControlText(dialog, changed.id, changed.text);
    sendTo(GetDlgItem(dialog, IDC_TARGET), CB_SETCURSEL, 1);
    for (const int id : kChangedChecks) click(dialog, id);
    click(dialog, IDC_INTERPOLATE);
    click(dialog, IDC_MODE_MESH);
}

void expectChanged(HWND dialog) {
    expectTexts(dialog, std::begin(kChangedTexts), std::end(kChangedTexts));
    EXPECT_EQ(controlText(dialog, IDC_TARGET), "Quake 2 extended (Q2RTX, re-release)");
    for (const int id : kChangedChecks) EXPECT_TRUE(isChecked(dialog, id)) << "control " << id;
    EXPECT_FALSE(isChecked(dialog, IDC_INTERPOLATE));
    EXPECT_TRUE(isChecked(dialog, IDC_MODE_MESH));
    EXPECT_FALSE(isChecked(dialog, IDC_MODE_WIREFRAME));
}

TEST_F(Settings, SurviveARestartWithTheirFolders) {
    // Folders of their own, so that neither is where the program runs.
    const std::string heights = scratch().file("heights"), maps = scratch().file("maps");
    ASSERT_TRUE(makeFolders(heights) && makeFolders(maps));
    const std::string image = heights + "\\hills.tga";
    ASSERT_TRUE(writeBytes(image, hillsImage(32, 24)));
    browseTo(image);
    change(dialog());
    settle();
    generateTo(maps + "\\first.map");
    closeProgram();

    startProgram();
    expectChanged(dialog());
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), "") << "no image is loaded again";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog(), IDC_MAX_ERROR))) << "the fit is on";
    // A bare name is looked for where the dialogs open: the folders of the last run.
    browseTo("hills.tga");
    EXPECT_EQ(controlText(dialog(), IDC_HEIGHTFIELD_PATH), image);
    expectNoMessageBox();
    generateTo(maps + "\\second.map");
    const FileDialog save = openSaveDialog();
    ASSERT_TRUE(save.exists());
    save.choose("third.map");
    ASSERT_TRUE(save.waitUntilClosed());
    EXPECT_TRUE(waitUntil([&] { return fileExists(maps + "\\third.map"); }, 30000));
}

TEST_F(Settings, ADamagedFileGivesTheDefaultsSilently) {
    change(dialog());
    settle();
    closeProgram();
    const std::vector<std::uint8_t> good = readBytes(settingsFile());
    ASSERT_GT(good.size(), 100u) << settingsFile() << " was not written";

    std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> garbage(good.size());
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
    std::string wrongValue(good.begin(), good.end());
    wrongValue.replace(wrongValue.find("preview-mode=mesh"), 17, "preview-mode=mush");
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } damaged[] = {
        {"cut short", cut},
        {"garbage", garbage},
        {"a value of no setting", {wrongValue.begin(), wrongValue.end()}},
    };
    for (const auto& file : damaged) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(writeBytes(settingsFile(), file.bytes));
        startProgram();
        expectNoMessageBox();
        expectDefaults(dialog());
    }
}

// Decimals are typed; the arrows (here the keyboard's, which the up-down takes from its
// field) step whole units, and not below 0.
TEST_F(Settings, MaxErrorTakesDecimalsAndItsArrowsStepWholeUnits) {
    HWND field = GetDlgItem(dialog(), IDC_MAX_ERROR);
    setControlText(dialog(), IDC_MAX_ERROR, "2.5");
    const struct {
        UINT key;
        const char* shown;
    } steps[] = {{VK_UP, "3"},   {VK_UP, "4"},   {VK_DOWN, "3"}, {VK_DOWN, "2"},
                 {VK_DOWN, "1"}, {VK_DOWN, "0"}, {VK_DOWN, "0"}};
    for (const auto& step : steps) {
        pressKey(field, step.key);
        settle();
        EXPECT_EQ(controlText(dialog(), IDC_MAX_ERROR), step.shown);
    }
}

TEST_F(Settings, DefaultsBringsBackTheSeedsValues) {
    change(dialog());
    settle();
    expectChanged(dialog());
    click(dialog(), IDC_DEFAULTS);
    settle();
    expectDefaults(dialog());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog(), IDC_MAX_ERROR)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog(), IDC_SUN_AZIMUTH)));
}

}  // namespace
}  // namespace morvane::wine
