// The mapper's compiler in the dialog, as a user meets it: chosen in the Open dialog, shown
// beside its button, kept for each game across a restart; a compiler that cannot be run
// stops Generate with its message and writes nothing; the real compiler (Quake 2's, a
// program of Wine's host run through the host program) judges a fit, and Generate writes
// the command line's map of the same settings and compiler; Escape stops a compile.
#include <windows.h>

#include <set>

#include "DialogTest.h"
#include "Screenshot.h"
#include "resource.h"

namespace morvane::wine {
namespace {

constexpr const char* kCompilerDialogCaption = "Choose the Compiler";
const int kQuake2 = 0;
const int kQuake1 = 2;

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

class Compiler : public DialogTest {
  protected:
    std::string budget() const { return controlText(dialog(), IDC_BUDGET); }
    std::string shownCompiler() const { return controlText(dialog(), IDC_COMPILER_PATH); }
    bool clearEnabled() const { return IsWindowEnabled(GetDlgItem(dialog(), IDC_COMPILER_CLEAR)); }

    // "Compiler...", and `path` chosen in its Open dialog; a screenshot of it as `shot`.
    void chooseCompiler(const std::string& path, const char* shot = nullptr) const {
        click(dialog(), IDC_COMPILER);
        const FileDialog open = FileDialog::waitFor(program(), kCompilerDialogCaption);
        ASSERT_TRUE(open.exists())
            << "\"Compiler...\" showed no \"" << kCompilerDialogCaption << "\" dialog";
        if (shot) {
            HWND window = findTopLevel(program().processId(), kCompilerDialogCaption);
            EXPECT_TRUE(savePng(captureWindow(window), screenshotPath(shot)));
        }
        open.choose(path);
        ASSERT_TRUE(open.waitUntilClosed()) << "the open dialog did not take " << path;
        settle();
    }

    // The engine list's choice as a user makes it: the selection, then its notice.
    void chooseEngine(int index) const {
        HWND combo = GetDlgItem(dialog(), IDC_TARGET);
        sendTo(combo, CB_SETCURSEL, index);
        sendTo(dialog(), WM_COMMAND, MAKEWPARAM(IDC_TARGET, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
        settle();
    }

    // The host program as a compiler's program in `folder`, running `hostProgram`.
    std::string hostCompiler(const std::string& folder, const std::string& name,
                             const std::string& hostProgram) const {
        EXPECT_TRUE(makeFolders(folder));
        const std::string path = folder + "\\" + name;
        EXPECT_TRUE(CopyFileA(hostProgramPath().c_str(), path.c_str(), FALSE)) << hostProgramPath();
        const std::string line = hostProgram + "\n";
        EXPECT_TRUE(writeBytes(path + ".host", {line.begin(), line.end()}));
        return path;
    }

    // A 64 x 64 game-ready fit of the 129 x 129 PNG: over the brush limit at the full grid.
    const std::string kFitOptions = "--game-ready --fields-x 64 --fields-y 64";
    std::string enterFit() const {
        const std::string image = writeFile("hills.png", hillsPng16(129, 129));
        browseTo(image);
        click(dialog(), IDC_DEFAULTS);
        settle();
        for (const int id : {IDC_FIELDS_X, IDC_FIELDS_Y}) setControlText(dialog(), id, "64");
        click(dialog(), IDC_GAME_READY);
        click(dialog(), IDC_FIT);
        settle();
        return image;
    }

    // Generate in the dialog, and the command line's map with `options` and the compiler
    // (none: empty): byte for byte the same.
    void expectTheCommandLinesMap(const std::string& slug, const std::string& image,
                                  const std::string& compiler, const std::string& options) const {
        SCOPED_TRACE(slug);
        const std::string written = scratch().file(slug + ".map");
        generateTo(written);
        expectNoMessageBox();
        const std::string expected = scratch().file(slug + "-cli.map");
        const std::string line = quoted(commandLinePath()) + " " + quoted(image) + " -o " +
                                 quoted(expected) + " " + options +
                                 (compiler.empty() ? "" : " --compiler " + quoted(compiler));
        ASSERT_EQ(runToEnd(line, scratch().path()), 0) << line;
        const std::vector<std::uint8_t> dialogMap = readBytes(written);
        const std::vector<std::uint8_t> cliMap = readBytes(expected);
        ASSERT_GT(cliMap.size(), 1000u);
        EXPECT_TRUE(dialogMap == cliMap) << "the maps differ from those of " << line;
    }

    bool anyMapIn(const std::string& folder) const {
        for (const std::string& name : filesIn(folder)) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0) return true;
        }
        return false;
    }
};

TEST_F(Compiler, IsChosenInTheOpenDialogAndKeptForEachGameAcrossARestart) {
    EXPECT_EQ(shownCompiler(), "");
    EXPECT_FALSE(clearEnabled());
    // A long folder, so that the text beside the button is shortened in its middle.
    const std::string q2Folder =
        scratch().file("quake 2 tools") + "\\a folder with a name long enough to be shortened";
    ASSERT_TRUE(makeFolders(q2Folder));
    const std::string q2tool = writeFile(
        "quake 2 tools\\a folder with a name long enough to be "
        "shortened\\q2tool.exe",
        {'M', 'Z'});
    const std::string qbsp = writeFile("qbsp.exe", {'M', 'Z'});
    writeFile("vis.exe", {'M', 'Z'});

    chooseCompiler(q2tool, "compiler-open-dialog.png");
    EXPECT_EQ(shownCompiler(), q2tool);
    EXPECT_TRUE(clearEnabled());
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("compiler-chosen.png")));

    chooseEngine(kQuake1);
    EXPECT_EQ(shownCompiler(), "") << "Quake 1 has a compiler of its own";
    EXPECT_FALSE(clearEnabled());
    chooseCompiler(qbsp);
    EXPECT_EQ(shownCompiler(), qbsp);
    chooseEngine(kQuake2);
    EXPECT_EQ(shownCompiler(), q2tool);
    closeProgram();

    startProgram();
    EXPECT_EQ(shownCompiler(), q2tool);
    chooseEngine(kQuake1);
    EXPECT_EQ(shownCompiler(), qbsp);
    // The Open dialog starts in the chosen one's folder, with its name.
    click(dialog(), IDC_COMPILER);
    const FileDialog open = FileDialog::waitFor(program(), kCompilerDialogCaption);
    ASSERT_TRUE(open.exists());
    EXPECT_EQ(open.fileName(), "qbsp.exe");
    open.choose("vis.exe");
    ASSERT_TRUE(open.waitUntilClosed());
    settle();
    EXPECT_EQ(shownCompiler(), scratch().file("vis.exe"));
    click(dialog(), IDC_COMPILER_CLEAR);
    settle();
    EXPECT_EQ(shownCompiler(), "");
    EXPECT_FALSE(clearEnabled());
    click(dialog(), IDC_DEFAULTS);  // the engine goes back to Quake 2, and its compiler stays
    settle();
    EXPECT_EQ(shownCompiler(), q2tool);
    closeProgram();

    startProgram();
    EXPECT_EQ(shownCompiler(), q2tool);
    chooseEngine(kQuake1);
    EXPECT_EQ(shownCompiler(), "") << "the cleared one stays cleared";
}

// A text file named as the program, and a program since removed: the fit's plan says so on
// the budget line, and Generate shows the one message and asks for no file.
TEST_F(Compiler, OneThatCannotBeRunStopsGenerateWithItsMessageAndWritesNothing) {
    ASSERT_TRUE(makeFolders(scratch().file("broken")) && makeFolders(scratch().file("gone")));
    const std::string text = writeFile("broken\\q2tool.exe", {'t', 'e', 'x', 't', '\n'});
    const std::string gone = writeFile("gone\\q2tool.exe", {'M', 'Z'});
    enterFit();
    struct Case {
        std::string path;
        bool remove;
        const char* fault;
    } cases[] = {{text, false, ": the compiler cannot be run: "},
                 {gone, true, ": no such compiler: no file or folder."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        chooseCompiler(c.path);
        if (c.remove) {
            ASSERT_TRUE(DeleteFileA(c.path.c_str()));
        }
        click(dialog(), IDC_PREVIEW_BUTTON);
        EXPECT_TRUE(waitUntil(
            [&] {
                return startsWith(budget(),
                                  "Budget: the compiler could not judge the level: "
                                  "q2tool.exe: ");
            },
            30000))
            << budget();
        click(dialog(), IDC_GENERATE);
        const std::string message = program().answerMessageBox(30000).value_or("(no box)");
        EXPECT_TRUE(
            startsWith(message, "The compiler could not judge the level.\n\n" + c.path + c.fault))
            << message;
        EXPECT_NE(message.find("\n\nNothing was written."), std::string::npos) << message;
        EXPECT_EQ(message.find(".."), std::string::npos) << message;
        expectNoMessageBox();
        EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
        EXPECT_FALSE(anyMapIn(scratch().path()));
    }
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("compiler-cannot-run.png")));
}

// Quake 2's compiler of the host judges the fit: the budget line counts each compile as it
// starts and then says what the compiled level uses; Generate writes the command line's map
// of the same settings and --compiler, byte for byte, with the fit and with a Max error; a
// level it refuses is written only when the user agrees.
TEST_F(Compiler, TheRealCompilerJudgesTheFitAndGenerateWritesTheCommandLinesMap) {
    const std::string q2tool = environment("MORVANE_HOST_Q2TOOL");
    if (q2tool.empty() || !fileExists(toWindowsPath(q2tool))) {
        GTEST_SKIP() << "no Quake 2 compiler built at " << q2tool;
    }
    const std::string compiler = hostCompiler(scratch().file("q2"), "q2tool.exe", q2tool);
    const std::string image = enterFit();
    chooseCompiler(compiler);
    click(dialog(), IDC_PREVIEW_BUTTON);
    std::set<std::string> said;
    int highest = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            said.insert(budget());
            highest = std::max(highest, progressPosition());
            return startsWith(budget(), "Budget: compiled, ");
        },
        120000))
        << budget();
    EXPECT_EQ(said.count("Budget: compile 1 of at most 8 (Esc stops it)..."), 1u);
    EXPECT_GT(highest, 0) << "the progress bar did not move";
    EXPECT_TRUE(startsWith(controlText(dialog(), IDC_FIT_FOUND), "found ")) << budget();
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("compiler-fit-compiled.png")));

    expectTheCommandLinesMap("fit", image, compiler, kFitOptions + " --fit");
    // Cleared, the fit is the estimate's again.
    click(dialog(), IDC_COMPILER_CLEAR);
    expectTheCommandLinesMap("fit-estimated", image, "", kFitOptions + " --fit");
    EXPECT_FALSE(startsWith(budget(), "Budget: compiled")) << budget();
    chooseCompiler(compiler);

    // Without the fit the preview shows the estimate; Generate compiles the level it writes.
    click(dialog(), IDC_FIT);
    setControlText(dialog(), IDC_MAX_ERROR, "8");
    click(dialog(), IDC_PREVIEW_BUTTON);
    settle();
    EXPECT_TRUE(waitUntil([&] { return startsWith(budget(), "Budget: "); })) << budget();
    EXPECT_FALSE(startsWith(budget(), "Budget: compiled")) << budget();
    expectTheCommandLinesMap("max-error-8", image, compiler, kFitOptions + " --max-error 8");
    EXPECT_TRUE(startsWith(budget(), "Budget: compiled, ")) << budget();

    // Without the game-ready level's hull a level within the bounds leaks: Generate asks
    // before it writes what the compiler refused, naming the remedy; "No" writes nothing.
    for (const int id : {IDC_FIELDS_X, IDC_FIELDS_Y}) setControlText(dialog(), id, "32");
    click(dialog(), IDC_GAME_READY);
    settle();
    click(dialog(), IDC_GENERATE);
    const std::string question =
        program().answerMessageBoxWith(IDNO, 60000).value_or("(no message box)");
    EXPECT_TRUE(startsWith(question, "The compiler refused this level: ")) << question;
    EXPECT_NE(question.find("\n\nTurn on Game-ready level, which seals the level in a hull."),
              std::string::npos)
        << question;
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
    EXPECT_TRUE(startsWith(budget(), "Budget: the compiler refuses it: ")) << budget();
    EXPECT_TRUE(savePng(captureWindow(dialog()), screenshotPath("compiler-refuses.png")));
}

// Quake 1's compiler is a folder of programs: any of them chosen names it, and its qbsp
// judges the fit.
TEST_F(Compiler, Quake1sRealCompilerIsNamedByAnyOfItsPrograms) {
    const std::string qbsp = environment("MORVANE_HOST_QBSP");
    if (qbsp.empty() || !fileExists(toWindowsPath(qbsp))) {
        GTEST_SKIP() << "no Quake 1 compiler built at " << qbsp;
    }
    hostCompiler(scratch().file("q1"), "qbsp.exe", qbsp);
    const std::string light = writeFile("q1\\light.exe", {'M', 'Z'});
    const std::string image = writeFile("hills.png", hillsPng16(129, 129));
    browseTo(image);
    click(dialog(), IDC_DEFAULTS);
    settle();
    for (const int id : {IDC_FIELDS_X, IDC_FIELDS_Y}) setControlText(dialog(), id, "32");
    chooseEngine(kQuake1);
    click(dialog(), IDC_GAME_READY);
    click(dialog(), IDC_FIT);
    settle();
    chooseCompiler(light);
    click(dialog(), IDC_PREVIEW_BUTTON);
    EXPECT_TRUE(waitUntil([&] { return startsWith(budget(), "Budget: compiled, "); }, 120000))
        << budget();
    expectTheCommandLinesMap("quake1", image, light,
                             "--game quake1 --game-ready --fields-x 32 --fields-y 32 --fit");
}

// A compile that does not end (a host program that waits) is stopped by Escape, a fit's and
// Generate's: the plan ends stopped, nothing is written, and the dialog stays.
TEST_F(Compiler, EscapeStopsACompileInFlight) {
    // Its arguments follow the shell's comment sign.
    const std::string compiler = hostCompiler(scratch().file("slow"), "q2tool.exe", "sleep 30 #");
    enterFit();
    chooseCompiler(compiler);
    click(dialog(), IDC_PREVIEW_BUTTON);
    ASSERT_TRUE(waitUntil(
        [&] { return budget() == "Budget: compile 1 of at most 8 (Esc stops it)..."; }, 30000))
        << budget();
    Sleep(500);
    EXPECT_EQ(budget(), "Budget: compile 1 of at most 8 (Esc stops it)...");
    pressKey(focusOf(dialog()), VK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return startsWith(budget(), "Budget: the plan was stopped"); }))
        << budget();
    EXPECT_FALSE(program().waitForExit(500).has_value()) << "Escape ended the program";
    EXPECT_EQ(progressPosition(), 0);

    // Without the fit, Generate compiles the level it would write: Escape stops that
    // compile too, nothing is asked or written, and the budget line is the estimate's.
    click(dialog(), IDC_FIT);
    setControlText(dialog(), IDC_MAX_ERROR, "4");
    settle();
    click(dialog(), IDC_GENERATE);
    ASSERT_TRUE(waitUntil(
        [&] {
            return budget() == "Budget: compiling the level (Esc stops it)..." ||
                   program().hasMessageBox();
        },
        // Under the whole label's load Generate's own plan has been seen to take longer.
        90000))
        << budget();
    ASSERT_FALSE(program().hasMessageBox()) << program().answerMessageBox().value_or("");
    pressKey(focusOf(dialog()), VK_ESCAPE);
    // The pane's plan, which does not compile, is the estimate's.
    EXPECT_TRUE(waitUntil([&] { return startsWith(budget(), "Budget: coordinates "); }))
        << budget();
    expectNoMessageBox();
    EXPECT_EQ(findTopLevel(program().processId(), "Save"), nullptr);
    EXPECT_FALSE(anyMapIn(scratch().path()));
    EXPECT_FALSE(program().waitForExit(500).has_value()) << "Escape ended the program";
}

}  // namespace
}  // namespace morvane::wine
