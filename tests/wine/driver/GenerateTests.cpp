// "Generate": its input messages (a texture name the compiler cannot read among them), a cancelled
// save dialog, and a whole run through the save dialog whose map must equal the command line's for
// the same input.
#include <windows.h>

#include <commctrl.h>

#include "DialogTest.h"
#include "resource.h"

namespace morvane::wine {
namespace {

using Generate = DialogTest;

// Both inputs are missing, so the one answer shows the order of the checks: the heightfield is
// asked for first, and expectNoMessageBox then shows that no second box asks for the texture.
TEST_F(Generate, WithNoPathAndNoTextureAsksOnlyForTheHeightfield) {
    setControlText(dialog(), IDC_TEXTURE, "");
    click(dialog(), IDC_GENERATE);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
              "No heightfield image specified.");
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
    EXPECT_EQ(progressPosition(), 0);
}

TEST_F(Generate, WithAPathButNoTextureAsksForTheTexture) {
    browseTo(writeGoodImage());
    setControlText(dialog(), IDC_TEXTURE, "");
    click(dialog(), IDC_GENERATE);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
              "No texture name specified.");
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
}

TEST_F(Generate, RefusesATextureNameTheCompilerCannotRead) {
    // The image is loaded first so that Generate gets past the heightfield check and the texture
    // name is what stops it.
    browseTo(writeGoodImage());
    setControlText(dialog(), IDC_TEXTURE, "e1u1/rock;2");
    click(dialog(), IDC_GENERATE);
    EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
              "Texture name can't be used in a map.\n\nThe map compiler reads a semicolon as the "
              "start of a comment.");
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
}

// The level options' fields as the command line takes them, each refused before the save
// dialog when it counts.
TEST_F(Generate, RefusesLevelFieldsTheCommandLineRefuses) {
    browseTo(writeGoodImage());
    const struct {
        int id;
        const char* text;
        const char* message;  // starts so
    } cases[] = {
        {IDC_STEEP_TEXTURE, "e1u1/rock;2", "Steep texture name can't be used in a map."},
        {IDC_SUN_ELEVATION, "0", "Sun elevation must be a number of degrees above 0"},
        {IDC_MAX_ERROR, "1e3", "Max error must be a number from 0 to 9999"},
    };
    // This click is posted, and so is the one on Generate below, so the box is on by the time the
    // fields are checked even though their text is sent in between. It is clicked once, outside
    // the loop, because a second click would turn it off again.
    click(dialog(), IDC_GAME_READY);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text goes back at the end of the pass, so that each case has one bad field. Left
        // in place, the first case's steep texture could be what Generate reports in the next two.
        const std::string before = controlText(dialog(), c.id);
        setControlText(dialog(), c.id, c.text);
        click(dialog(), IDC_GENERATE);
        const std::string message = program().answerMessageBox().value_or("(no message box)");
        // A message shorter than the expected start, such as the "(no message box)" fallback, is
        // taken whole by substr, so it fails the comparison without throwing.
        EXPECT_EQ(message.substr(0, std::string(c.message).size()), c.message) << message;
        expectNoMessageBox();
        EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
        setControlText(dialog(), c.id, before);
    }
}

TEST_F(Generate, CancelledSaveDialogWritesNothing) {
    browseTo(writeGoodImage());
    const FileDialog save = openSaveDialog();
    ASSERT_TRUE(save.exists());
    EXPECT_EQ(save.fileName(), "untitled.map");
    save.cancel();
    ASSERT_TRUE(save.waitUntilClosed());
    expectNoMessageBox();
    // The whole list is compared, so an empty or half-written map would fail the test too,
    // whatever its name.
    EXPECT_EQ(filesIn(scratch().path()), std::vector<std::string>{"hills.tga"});
    EXPECT_EQ(progressPosition(), 0);
}

TEST_F(Generate, KeepsANameTypedWithoutExtension) {
    browseTo(writeGoodImage());
    const FileDialog save = openSaveDialog();
    ASSERT_TRUE(save.exists());
    save.choose(scratch().file("terrain"));
    ASSERT_TRUE(save.waitUntilClosed());
    EXPECT_TRUE(waitUntil([&] { return fileExists(scratch().file("terrain")); }));
    // The wait above ends as soon as the name exists; settling before the listing gives a second
    // file, such as terrain.map, time to show up.
    settle();
    EXPECT_EQ(filesIn(scratch().path()), (std::vector<std::string>{"hills.tga", "terrain"}));
}

// A map file chosen over the heightfield, or over a map its user protected, is refused
// once the save dialog's question is answered, and the file stays as it was.
TEST_F(Generate, KeepsTheHeightfieldAndAReadOnlyMap) {
    const std::string image = writeGoodImage();
    browseTo(image);
    const std::string kept = writeFile("kept.map", {'o', 'l', 'd'});
    ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {image, "The file is the heightfield the map is made from."},
        {kept, "The file is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> before = readBytes(c.path);
        const FileDialog save = openSaveDialog();
        ASSERT_TRUE(save.exists());
        save.choose(c.path);
        // The chosen file exists, so the save dialog asks whether to replace it and has to be
        // answered before it can close. The program's own refusal is looked for only after that.
        ASSERT_TRUE(save.confirmReplace(program().processId()));
        ASSERT_TRUE(save.waitUntilClosed());
        EXPECT_EQ(program().answerMessageBox().value_or("(no message box)"),
                  "Can't replace file.\n\n" + c.path + "\n\n" + c.reason);
        expectNoMessageBox();
        EXPECT_TRUE(readBytes(c.path) == before);
    }
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder goes
    EXPECT_EQ(filesIn(scratch().path()), (std::vector<std::string>{"hills.tga", "kept.map"}));
}

// One change made on both sides: dialogText is typed into the field editId names, option is passed
// to morvane-cli. Edit the two together, or the maps will differ.
struct Setting {
    int editId;
    const char* dialogText;
    const char* option;  // the same value for morvane-cli
};

// Settings changed in the dialog before generating, and the same for the command line.
const Setting kChangedSettings[] = {
    {IDC_FIELDS_X, "12", "--fields-x=12"}, {IDC_FIELDS_Y, "7", "--fields-y=7"},
    {IDC_UNITS_X, "32", "--units-x=32"},   {IDC_UNITS_Y, "48", "--units-y=48"},
    {IDC_UNITS_Z, "16", "--units-z=16"},   {IDC_Z_LOW, "-20", "--z-low=-20"},
    {IDC_Z_HIGH, "100", "--z-high=100"},
};
// Where kGrass stands in the texture list, counted from 0. The test asserts that the two agree
// before it generates, so a reordered list fails there and not as a difference between maps.
const int kGrassIndex = 6;
const char* const kGrass = "e1u1/grass1_8";

// Every entry of kChangedSettings is appended, giving "--fields-x=12 --fields-y=7" and so on. The
// last two options stand for the list choice and the cleared Interpolate box, which the test sets
// outside that table.
std::string commandLineFor(const std::string& image, const std::string& output) {
    std::string line = quoted(commandLinePath()) + " " + quoted(image) + " -o " + quoted(output);
    for (const Setting& setting : kChangedSettings) line += std::string(" ") + setting.option;
    return line + " --texture=" + kGrass + " --no-interpolate";
}

TEST_F(Generate, WritesTheSameMapAsTheCommandLine) {
    // Width and height differ, as do the field counts (12 and 7) and the units (32 and 48), so
    // that swapped axes can show in the bytes.
    const std::string image = writeFile("hills.tga", hillsImage(40, 30));
    browseTo(image);
    for (const Setting& setting : kChangedSettings)
        setControlText(dialog(), setting.editId, setting.dialogText);
    sendTo(GetDlgItem(dialog(), IDC_TEXTURE), CB_SETCURSEL, kGrassIndex);
    ASSERT_EQ(controlText(dialog(), IDC_TEXTURE), kGrass);
    click(dialog(), IDC_INTERPOLATE);
    ASSERT_TRUE(waitUntil([&] { return !isChecked(dialog(), IDC_INTERPOLATE); }));

    const std::string written = scratch().file("terrain.map");
    const FileDialog save = openSaveDialog();
    ASSERT_TRUE(save.exists());
    EXPECT_EQ(save.fileName(), "untitled.map");
    save.choose(written);
    ASSERT_TRUE(save.waitUntilClosed());
    ASSERT_TRUE(waitUntil([&] { return fileExists(written); })) << written << " was not written";
    // The file can exist before all of it is written, so the test settles before it reads the
    // bytes.
    settle();
    expectNoMessageBox();
    EXPECT_EQ(progressPosition(), 0) << "the progress bar goes back to 0";
    HWND progress = GetDlgItem(dialog(), IDC_PROGRESS);
    // PBM_GETRANGE returns the low limit for TRUE and the high one for FALSE.
    EXPECT_EQ(sendTo(progress, PBM_GETRANGE, TRUE), 0);
    EXPECT_EQ(sendTo(progress, PBM_GETRANGE, FALSE), 100);

    const std::string expected = scratch().file("cli.map");
    ASSERT_EQ(runToEnd(commandLineFor(image, expected), scratch().path()), 0)
        << commandLineFor(image, expected);
    const auto dialogMap = readBytes(written);
    const auto cliMap = readBytes(expected);
    // Without a least size, two empty or cut-off files would count as equal maps.
    ASSERT_GT(cliMap.size(), 1000u);
    EXPECT_EQ(dialogMap.size(), cliMap.size());
    EXPECT_TRUE(dialogMap == cliMap) << "the two maps differ";

    // The next run offers "untitled.map" again, not the name chosen before.
    const FileDialog next = openSaveDialog();
    ASSERT_TRUE(next.exists());
    EXPECT_EQ(next.fileName(), "untitled.map");
    next.cancel();
    EXPECT_TRUE(next.waitUntilClosed());
}

}  // namespace
}  // namespace morvane::wine
