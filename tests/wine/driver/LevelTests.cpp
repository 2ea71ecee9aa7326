// The level options in the dialog, held to the command line: Generate writes the bytes
// morvane-cli writes for the same options, from PNG and RAW heightfields; the budget's full
// table is --summary's; a level the compiler would refuse is written only when the user
// agrees; the mesh mode's pane is --preview-mode mesh's picture.
#include <windows.h>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

// A control's id and the text that LevelOptions::enter puts into it.
struct TypedText {
    int id;
    const char* text;
};

// Settings given in the dialog after "Defaults", and the same for the command line.
struct LevelCase {
    // Names the case in failure messages and in its files, <slug>.map and <slug>-cli.map, so it
    // must be usable in a file name and differ between the cases of a test.
    const char* slug;
    std::vector<TypedText> texts;
    std::vector<int> checked;  // check boxes turned on
    int engine;                // index in the engine list
    // Kept in step with the members above by hand. It is empty for plain defaults, and also in
    // tests that spell out their own command line or run none.
    const char* options;
};

// Positions in the engine list; 0 is Quake 2. The command line splits the same choice over two
// options, "--target q2-extended" for 1 and "--game quake1" for 2.
const int kExtendedFormat = 1;
const int kQuake1 = 2;

bool startsWith(const std::string& text, const std::string& start) {
    // A text shorter than start compares unequal, since compare clamps the count to what is there
    // and position 0 is always valid.
    return text.compare(0, start.size(), start) == 0;
}

void keep(const Picture& picture, const std::string& name) {
    EXPECT_TRUE(savePng(picture, screenshotPath(name))) << "could not save " << name;
}

// Adds to DialogTest the two halves of a comparison: enter puts a LevelCase into the dialog, and
// expectTheCommandLinesMap generates from it and holds the result to the command line's. A
// heightfield must have been loaded before the second half, as neither loads one.
class LevelOptions : public DialogTest {
  protected:
    // "Defaults" comes first so that nothing is left over from an earlier case. That matters most
    // for the check boxes: a click toggles, so it turns a box on only if the defaults leave it
    // off.
    void enter(const LevelCase& c) const {
        click(dialog(), IDC_DEFAULTS);
        settle();  // the click is posted; what is typed next is sent, and would come first
        for (const TypedText& typed : c.texts) setControlText(dialog(), typed.id, typed.text);
        for (const int id : c.checked) click(dialog(), id);
        settle();
        // Catches a box that was already on and has just been turned off. A failed assert leaves
        // only this function; the calling test goes on.
        for (const int id : c.checked) ASSERT_TRUE(isChecked(dialog(), id)) << id;
        // CB_SETCURSEL moves the selection without a CBN_SELCHANGE reaching the dialog. A test
        // that needs the dialog to react to the choice must send that itself.
        sendTo(GetDlgItem(dialog(), IDC_TARGET), CB_SETCURSEL, c.engine);
    }

    std::string commandLine(const std::string& image, const std::string& map,
                            const std::string& options) const {
        return quoted(commandLinePath()) + " " + quoted(image) + " -o " + quoted(map) + " " +
               options;
    }

    // Generate in the dialog, then the command line with the case's options and `input`'s.
    void expectTheCommandLinesMap(const LevelCase& c, const std::string& image,
                                  const std::string& input = "") const {
        SCOPED_TRACE(c.slug);
        const std::string written = scratch().file(std::string(c.slug) + ".map");
        generateTo(written);
        expectNoMessageBox();
        const std::string expected = scratch().file(std::string(c.slug) + "-cli.map");
        // The input's options come before the case's, as in "--raw 65x65 --fields-x 32". An empty
        // input only adds a space between arguments.
        const std::string line = commandLine(image, expected, input + " " + c.options);
        ASSERT_EQ(runToEnd(line, scratch().path()), 0) << line;
        const std::vector<std::uint8_t> dialogMap = readBytes(written);
        const std::vector<std::uint8_t> cliMap = readBytes(expected);
        // Guards against two empty or cut-off files passing as equal.
        ASSERT_GT(cliMap.size(), 1000u);
        EXPECT_EQ(dialogMap.size(), cliMap.size());
        EXPECT_TRUE(dialogMap == cliMap) << "the maps differ from those of " << line;
    }

    // 129 samples span 128 steps, which both 32 and 64 fields divide evenly.
    std::string writePng() const { return writeFile("hills.png", hillsPng16(129, 129)); }
};

TEST_F(LevelOptions, GenerateWritesTheCommandLinesMapFromAPng) {
    const std::string image = writePng();
    browseTo(image);
    // All cases run in one dialog on one loaded image; enter resets the settings between them.
    // Each options string has to say what the texts, boxes and engine index before it say.
    const LevelCase cases[] = {
        {"defaults", {}, {}, 0, ""},
        {"game-ready",
         {{IDC_FIELDS_X, "32"}, {IDC_FIELDS_Y, "32"}},
         {IDC_GAME_READY},
         0,
         "--game-ready --fields-x 32 --fields-y 32"},
        {"game-ready-max-error-8",
         {{IDC_FIELDS_X, "64"}, {IDC_FIELDS_Y, "64"}, {IDC_MAX_ERROR, "8"}},
         {IDC_GAME_READY},
         0,
         "--game-ready --fields-x 64 --fields-y 64 --max-error 8"},
        {"game-ready-fit",
         {{IDC_FIELDS_X, "64"}, {IDC_FIELDS_Y, "64"}},
         {IDC_GAME_READY, IDC_FIT},
         0,
         "--game-ready --fields-x 64 --fields-y 64 --fit"},
        {"extended-fit",
         {{IDC_FIELDS_X, "64"}, {IDC_FIELDS_Y, "64"}},
         {IDC_GAME_READY, IDC_FIT},
         kExtendedFormat,
         "--target q2-extended --game-ready --fields-x 64 --fields-y 64 --fit"},
        // Max error 0 is --max-error 0: only coplanar cells merge.
        {"steep-texture",
         {{IDC_FIELDS_X, "24"},
          {IDC_FIELDS_Y, "24"},
          {IDC_Z_HIGH, "400"},
          {IDC_MAX_ERROR, "0"},
          {IDC_STEEP_TEXTURE, "e1u1/rocks16_2"},
          {IDC_STEEP_ANGLE, "20"}},
         {},
         0,
         "--fields-x 24 --fields-y 24 --z-high 400 --max-error 0 --steep-texture "
         "e1u1/rocks16_2 --steep-angle 20"},
    };
    for (const LevelCase& c : cases) {
        enter(c);
        expectTheCommandLinesMap(c, image);
    }
}

// Choosing Quake 1 in the engine list gives the terrain Quake 1's own texture and both
// lists Quake 1's names, and Generate writes the command line's Quake 1 map.
TEST_F(LevelOptions, Quake1IsTheCommandLinesQuake1Map) {
    const std::string image = writePng();
    browseTo(image);
    // The steep texture is typed under its Quake 2 name while the command line gets rock5_2: the
    // dialog is expected to replace the name when the engine changes, and the test checks this
    // before it generates.
    const LevelCase c{"quake1",
                      {{IDC_FIELDS_X, "32"},
                       {IDC_FIELDS_Y, "32"},
                       {IDC_Z_HIGH, "400"},
                       {IDC_STEEP_TEXTURE, "e1u1/rocks16_2"}},
                      {IDC_GAME_READY},
                      kQuake1,
                      "--game quake1 --game-ready --fields-x 32 --fields-y 32 --z-high 400 "
                      "--steep-texture rock5_2"};
    enter(c);
    // The list tells the dialog of a choice the user makes.
    sendTo(dialog(), WM_COMMAND, MAKEWPARAM(IDC_TARGET, CBN_SELCHANGE),
           reinterpret_cast<LPARAM>(GetDlgItem(dialog(), IDC_TARGET)));
    settle();
    EXPECT_EQ(controlText(dialog(), IDC_TEXTURE), "wgrass1_1");
    EXPECT_EQ(controlText(dialog(), IDC_STEEP_TEXTURE), "rock5_2");
    const std::vector<std::string> quake1Names{"ground1_6", "rock5_2", "wgrass1_1"};  // sorted
    // Both lists must have been refilled, not just their edit texts replaced.
    for (const int id : {IDC_TEXTURE, IDC_STEEP_TEXTURE}) {
        EXPECT_EQ(comboItems(GetDlgItem(dialog(), id)), quake1Names) << id;
    }
    previewAndWait();
    keep(captureWindow(dialog()), "level-quake1.png");
    expectTheCommandLinesMap(c, image);

    // Back to Quake 2: its list and its default texture.
    sendTo(GetDlgItem(dialog(), IDC_TARGET), CB_SETCURSEL, 0);
    sendTo(dialog(), WM_COMMAND, MAKEWPARAM(IDC_TARGET, CBN_SELCHANGE),
           reinterpret_cast<LPARAM>(GetDlgItem(dialog(), IDC_TARGET)));
    settle();
    // The terrain texture comes back as the Quake 2 default, and the steep one as the name typed
    // before the switch.
    EXPECT_EQ(controlText(dialog(), IDC_TEXTURE), "e1u1/c_met11_2");
    EXPECT_EQ(controlText(dialog(), IDC_STEEP_TEXTURE), "e1u1/rocks16_2");
    EXPECT_EQ(comboItems(GetDlgItem(dialog(), IDC_TEXTURE)).size(), 13u);
}

TEST_F(LevelOptions, GenerateWritesTheCommandLinesMapFromRawSamples) {
    const struct {
        // Used twice, to write the samples and to answer the layout dialog. For the command line
        // only the big-endian case needs an option, and it stands in that case's options.
        bool bigEndian;
        LevelCase level;
    } cases[] = {
        {false,
         {"raw-max-error",
          {{IDC_FIELDS_X, "32"}, {IDC_FIELDS_Y, "32"}, {IDC_MAX_ERROR, "2,5"}},
          {},
          0,
          "--fields-x 32 --fields-y 32 --max-error 2.5"}},
        {true,
         {"raw-big-endian-game-ready",
          {{IDC_FIELDS_X, "32"}, {IDC_FIELDS_Y, "32"}},
          {IDC_GAME_READY},
          0,
          "--raw-big-endian --game-ready --fields-x 32 --fields-y 32"}},
    };
    for (const auto& c : cases) {
        const std::string image =
            writeFile(std::string(c.level.slug) + ".r16", hillsRaw16(65, 65, c.bigEndian));
        // Browsing is done step by step here because choosing a .r16 file brings the layout
        // dialog, which has to be answered before the image is read.
        const FileDialog open = openBrowseDialog();
        ASSERT_TRUE(open.exists());
        open.choose(image);
        answerRawLayout(c.bigEndian);
        settle();
        // Confirms that the samples were taken as 65 x 65 before any map is compared.
        EXPECT_EQ(controlText(dialog(), IDC_IMAGE_READ), "65 x 65, 16-bit RAW");
        enter(c.level);
        // "--raw 65x65" gives the command line the size that the dialog took from its layout
        // question.
        expectTheCommandLinesMap(c.level, image, "--raw 65x65");
    }
}

// The lines of --summary's budget: the limits, the tree and the light stage.
std::string summaryBudget(const std::string& summary) {
    std::string lines;
    std::size_t at = 0;
    while (at < summary.size()) {
        // For a last line without a newline, end is npos and the count below is huge, which substr
        // clamps to the rest of the text.
        const std::size_t end = summary.find('\n', at);
        const std::string line = summary.substr(at, end - at);
        if (startsWith(line, "Compiler budget for ") || startsWith(line, "The compiler's tree") ||
            startsWith(line, "The light stage, estimated: ")) {
            // Lines are joined with no newline after the last, because the dialog's table is cut
            // off just before its blank line.
            lines += (lines.empty() ? "" : "\n") + line;
        }
        // Must come before the step to the next line: npos + 1 wraps to 0 and the loop would start
        // over.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST_F(LevelOptions, TheBudgetsDetailsAreTheSummarysBudget) {
    const std::string image = writePng();
    browseTo(image);
    enter({"fit", {{IDC_FIELDS_X, "64"}, {IDC_FIELDS_Y, "64"}}, {IDC_GAME_READY, IDC_FIT}, 0, ""});
    previewAndWait();
    const std::string line = controlText(dialog(), IDC_BUDGET);
    EXPECT_TRUE(startsWith(line, "Budget: ")) << line;
    // A fit's line says what bound it.
    EXPECT_TRUE(startsWith(line, "Budget: fit bound by ")) << line;
    EXPECT_NE(line.find("; all within the limits"), std::string::npos) << line;
    const std::string found = controlText(dialog(), IDC_FIT_FOUND);
    // An assert, not an expectation, because the comparison at the end skips these six characters
    // with substr(6), which throws on a shorter text. From "found 8" it would look for "--fit:
    // --max-error 8 fits".
    ASSERT_TRUE(startsWith(found, "found ")) << found;
    keep(captureWindow(dialog()), "level-game-ready-fit.png");

    click(dialog(), IDC_BUDGET_DETAILS);
    // The box is found and captured while still open; answerMessageBox further down closes it and
    // returns its text.
    HWND details = program().waitForWindow(kMessageCaption);
    ASSERT_NE(details, nullptr) << "\"Details...\" showed nothing";
    settle();
    keep(captureWindow(details), "level-budget-details.png");
    const std::string table = program().answerMessageBox().value_or("(no message box)");

    // The two streams are kept apart: the budget is looked for in the standard output, the fit's
    // note in the error output.
    const std::string out = scratch().file("summary.txt"), err = scratch().file("err.txt");
    const std::string command = commandLine(image, scratch().file("cli.map"),
                                            "--game-ready --fit --fields-x 64 --fields-y 64 "
                                            "--summary");
    ASSERT_EQ(runToEnd(command, scratch().path(), out, err), 0) << command;
    // The table, then the fit's note.
    const std::size_t note = table.find("\n\nFit to the limits: found ");
    ASSERT_NE(note, std::string::npos) << table;
    EXPECT_EQ(table.substr(0, note), summaryBudget(textOf(out)));
    // The error the fit found is the one the command line's fit settles on.
    EXPECT_NE(textOf(err).find("--fit: --max-error " + found.substr(6) + " fits"),
              std::string::npos)
        << textOf(err);
}

TEST_F(LevelOptions, ALevelOverALimitIsWrittenOnlyWhenTheUserAgrees) {
    browseTo(writeGoodImage());
    enter({"too-many", {{IDC_FIELDS_X, "70"}, {IDC_FIELDS_Y, "70"}}, {}, 0, ""});
    previewAndWait();
    // Two brushes a field: 70 x 70 x 2 = 9,800. A 64 x 64 grid would make exactly 8,192. The same
    // wording is expected in the budget line and in the question.
    const std::string brushes = "brushes 9,800 of 8,192";
    const std::string line = controlText(dialog(), IDC_BUDGET);
    EXPECT_TRUE(startsWith(line, "Budget: over the limits: ")) << line;
    EXPECT_NE(line.find(brushes), std::string::npos) << line;
    keep(captureWindow(dialog()), "level-over-limit.png");

    // Listed before Generate, so that the comparison after "No" shows that no file was added.
    const std::vector<std::string> before = filesIn(scratch().path());
    click(dialog(), IDC_GENERATE);
    HWND question = program().waitForWindow(kMessageCaption);
    ASSERT_NE(question, nullptr) << "Generate asked nothing";
    settle();
    keep(captureWindow(question), "level-refusal-question.png");
    const std::string asked = program().answerMessageBoxWith(IDNO).value_or("(no message box)");
    EXPECT_TRUE(startsWith(asked, "The compiler will refuse this level: ")) << asked;
    EXPECT_NE(asked.find(brushes), std::string::npos) << asked;
    EXPECT_NE(asked.find("Turn on Fit to the limits or give a Max error"), std::string::npos)
        << asked;
    EXPECT_NE(asked.find("\n\nWrite it anyway?"), std::string::npos) << asked;
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr) << "No goes on to save";
    EXPECT_EQ(filesIn(scratch().path()), before);

    // Yes goes on to the save dialog as ever.
    click(dialog(), IDC_GENERATE);
    ASSERT_TRUE(program().answerMessageBoxWith(IDYES).has_value());
    // openSaveDialog can't be used here: it presses Generate itself, and this time the question
    // stands between that press and the save dialog.
    const FileDialog save = FileDialog::waitFor(program(), "Save");
    ASSERT_TRUE(save.exists());
    save.cancel();
    EXPECT_TRUE(save.waitUntilClosed());
}

// The pane once it has stopped changing.
Picture stillPicture(HWND window) {
    // Compares captures taken 100 ms apart and returns once two in a row are equal. After 30
    // tries, about three seconds, it returns the latest one even if the pane is still changing. A
    // pane not yet drawn would also count as still, so wait for the preview first.
    Picture last = captureClient(window);
    for (int attempt = 0; attempt < 30; ++attempt) {
        Sleep(100);
        Picture next = captureClient(window);
        if (next.rgb == last.rgb) return next;
        last = std::move(next);
    }
    return last;
}

TEST_F(LevelOptions, TheMeshModeDrawsTheCommandLinesMeshPicture) {
    const std::string image = writePng();
    browseTo(image);
    enter({"mesh", {{IDC_FIELDS_X, "64"}, {IDC_FIELDS_Y, "64"}, {IDC_MAX_ERROR, "8"}}, {}, 0, ""});
    click(dialog(), IDC_MODE_MESH);
    previewAndWait();
    // The program keeps the four modes to one, although the seed's three are a group apart.
    EXPECT_TRUE(isChecked(dialog(), IDC_MODE_MESH));
    for (const int id : {IDC_MODE_WIREFRAME, IDC_MODE_TRIANGLE, IDC_MODE_QUAD}) {
        EXPECT_FALSE(isChecked(dialog(), id)) << id;
    }
    HWND pane = GetDlgItem(dialog(), IDC_PREVIEW_PANE);
    // Taken from the client area alone, and its size is handed to --preview-size, so that the two
    // pictures can be compared pixel by pixel with no scaling.
    const Picture shown = stillPicture(pane);
    keep(captureWindow(dialog()), "level-mesh.png");

    const std::string picture = scratch().file("mesh.png");
    const std::string size = std::to_string(shown.width) + "x" + std::to_string(shown.height);
    const std::string command = quoted(commandLinePath()) + " " + quoted(image) + " --preview " +
                                quoted(picture) + " --preview-mode mesh --preview-size " + size +
                                " --fields-x 64 --fields-y 64 --max-error 8";
    ASSERT_EQ(runToEnd(command, scratch().path()), 0) << command;
    const Picture expected = loadPng(picture);
    // Sizes are asserted first, so that a mismatch is reported as one and not as differing pixels.
    ASSERT_EQ(expected.width, shown.width);
    ASSERT_EQ(expected.height, shown.height);
    EXPECT_TRUE(expected.rgb == shown.rgb) << "the pane differs from " << picture;

    // The way back is checked too: choosing one of the other three modes must clear the mesh mode.
    click(dialog(), IDC_MODE_TRIANGLE);
    settle();
    EXPECT_TRUE(isChecked(dialog(), IDC_MODE_TRIANGLE));
    EXPECT_FALSE(isChecked(dialog(), IDC_MODE_MESH));
}

}  // namespace
}  // namespace morvane::wine
