// Where the outputs go: two names of one file are refused before anything is written,
// whether the file exists or not; a name of an open descriptor is written through it and
// never replaced; a failed output says which step failed and why.
#include <unistd.h>

#include "CommandLineFixture.h"
#include "ImageWriters.h"

namespace morvane::testing {
namespace {

const std::string kRamp = std::string(MORVANE_TEST_DATA) + "/ramp-3x3.tga";
const std::string kRampOptions =
    "--fields-x 2 --fields-y 2 --no-interpolate --texture e1u1/grass1_8";
const std::string kEarlier = "earlier line\n";

std::string golden() {
    return readFile(std::string(MORVANE_TEST_DATA) + "/ramp-3x3.map");
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CommandLineTest, OneFileUnderTwoNamesIsRefused) {
    fs::create_directory(folder / "sub");
    fs::create_directory(folder / "real");
    std::ofstream(folder / "old.map") << "old map\n";
    const bool links = !underWine();
    if (links) {
        fs::create_directory_symlink("real", folder / "linked");
        fs::create_symlink("new.map", folder / "first");
        fs::create_symlink("new.map", folder / "second");
        fs::create_hard_link(folder / "old.map", folder / "hard.map");
    }
    const struct {
        std::string output, preview;
        bool needsLinks;
        std::string prefix;  // shell commands before the program, in the test's folder
    } cases[] = {
        {"./x.map", "x.map", false, ""},
        {"sub/../new.map", "new.map", false, ""},
        {"linked/new.map", "real/new.map", true, ""},
        {"first", "second", true, ""},  // two dangling links to one new file
        {"old.map", "hard.map", true, ""},
        // Standard output appended to the picture, which would then be replaced.
        {"/dev/fd/3", "old.map", true, "exec 3>>old.map;"},
    };
    const std::vector<std::string> before = entriesOf(folder);
    for (const auto& c : cases) {
        if (c.needsLinks && !links) continue;
        SCOPED_TRACE(c.output + " and " + c.preview);
        const ProgramRun result =
            run(shellQuoted(kRamp) + " -o " + c.output + " --preview " + c.preview,
                "cd " + shellQuoted(folder.string()) + " && " + c.prefix);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(textLines(result.err), "morvane-cli: -o and --preview name the same file: " +
                                             c.preview + " (see --help)\n");
        EXPECT_EQ(entriesOf(folder), before);
        EXPECT_EQ(readFile(folder / "old.map"), "old map\n");
    }
}

TEST_F(CommandLineTest, DescriptorNamesAreWrittenThroughNotReplaced) {
    if (underWine()) GTEST_SKIP() << "descriptor names are a POSIX feature";
    fs::create_symlink("/dev/stdout", folder / "to-stdout");
    const fs::path log = folder / "log.txt";
    const struct {
        std::string options;
        std::string redirect;  // how the log is opened for the program
    } cases[] = {
        {"-o -", ">>"},
        {"-o /dev/stdout", ">>"},
        {"-o /dev/fd/1", ">>"},
        {"-o /proc/self/fd/1", ">>"},
        {"-o " + shellQuoted((folder / "to-stdout").string()), ">>"},
        {"-o /dev/stderr", "2>>"},
        {"-o /dev/fd/3", "3>>"},
        {"--preview /dev/stdout", ">>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options + " " + c.redirect);
        std::ofstream(log, std::ios::binary | std::ios::trunc) << kEarlier;
        const std::string line = program + " " + shellQuoted(kRamp) + " " + kRampOptions + " " +
                                 c.options + " " + c.redirect + shellQuoted(log.string());
        EXPECT_EQ(std::system(("sh -c " + shellQuoted(line)).c_str()), 0) << line;
        const std::string written = readFile(log);
        EXPECT_EQ(written.substr(0, kEarlier.size()), kEarlier);
        if (c.options.rfind("--preview", 0) == 0) {
            EXPECT_EQ(written.substr(kEarlier.size() + 1, 3), "PNG");
        } else {
            EXPECT_EQ(written.substr(kEarlier.size()), golden());
        }
        EXPECT_EQ(filesInFolder(), 2u);  // the log and the link: nothing replaced or left
    }
}

// Each failure names the output and says which step failed and why. Folder permissions
// bind only other users than root, so as root the program runs as nobody.
TEST_F(CommandLineTest, FailedOutputsSayWhatFailedAndWhy) {
    if (underWine()) GTEST_SKIP() << "permissions and devices are POSIX features";
    const bool root = geteuid() == 0;
    const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const fs::path sticky = folder / "sticky";
    const fs::path locked = folder / "locked";
    for (const fs::path& sub : {sticky, locked}) {
        fs::create_directory(sub);
        std::ofstream(sub / "old.map") << "old map\n";
        fs::permissions(sub / "old.map", fs::perms(0666));
    }
    // A file its user may not write, in a folder anyone may: replacing it needs only the
    // folder, but a protected file is meant to stay, as a shell's > and cp keep it.
    const fs::path open = folder / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms(0777));
    for (const char* name : {"old.map", "old.png"}) {
        std::ofstream(open / name) << "old map\n";
        fs::permissions(open / name, fs::perms(0444));
    }
    fs::permissions(sticky, fs::perms(01777));
    fs::permissions(locked, fs::perms(0555));
    const struct {
        std::string options;
        std::string shell;  // before the program, or the redirection after it
        std::string message;
        bool needsRoot;  // another user's file
    } cases[] = {
        {"-o " + (sticky / "old.map").string(), asUser,
         (sticky / "old.map").string() +
             ": Can't replace file: Operation not permitted (the folder is sticky: only the "
             "file's owner may replace it)",
         true},
        {"-o " + (locked / "old.map").string(), asUser,
         (locked / "old.map").string() +
             ": Can't replace file: Permission denied (the file is replaced by a new one made in "
             "its folder, which must be writable)",
         false},
        {"-o " + (open / "old.map").string(), asUser,
         (open / "old.map").string() + ": Can't replace file: The file is read-only", false},
        {"--preview " + (open / "old.png").string(), asUser,
         (open / "old.png").string() + ": Can't replace file: The file is read-only", false},
        {"-o " + (locked / "new.map").string(), asUser,
         (locked / "new.map").string() + ": Can't create file: Permission denied", false},
        {"-o " + shellQuoted((folder / "no\nfolder/new.map").string()), "",
         (folder / "no\\nfolder/new.map").string() +
             ": Can't create file: No such file or directory",
         false},
        {"-o - >/dev/full", "",
         "standard output: Error while writing map file: No space left on device", false},
        {"-o /dev/stdout >/dev/full", "",
         "/dev/stdout: Error while writing map file: No space left on device", false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.options);
        const std::string line = c.shell + " " + program + " " + shellQuoted(kRamp) + " " +
                                 c.options + " 2>" + shellQuoted((folder / "err.txt").string());
        const int status = std::system(("sh -c " + shellQuoted(line)).c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        EXPECT_EQ(readFile(folder / "err.txt"), "morvane-cli: " + c.message + "\n");
        for (const fs::path& sub : {sticky, locked}) {
            EXPECT_EQ(entriesOf(sub), std::vector<std::string>{"old.map"});
            EXPECT_EQ(readFile(sub / "old.map"), "old map\n");
        }
        EXPECT_EQ(entriesOf(open), (std::vector<std::string>{"old.map", "old.png"}));
        EXPECT_EQ(readFile(open / "old.map"), "old map\n");
        EXPECT_EQ(fs::status(open / "old.map").permissions(), fs::perms(0444));
    }
    fs::permissions(locked, fs::perms(0755));  // so that the folder can be removed
}

// An output that would replace the heightfield is refused before anything is read or
// written: the picture was lost to its own map. A hard link of it is another file's name
// once replaced, so the picture stays.
TEST_F(CommandLineTest, AnOutputNamingTheHeightfieldIsRefused) {
    const bool links = !underWine();
    fs::copy_file(kRamp, folder / "in.tga");
    fs::create_directory(folder / "sub");
    file("in.png",
         tools::encodePng(tools::pngPictureOf(tools::makeRampX(3, 3), tools::PngColour::Grey)));
    if (links) {
        fs::create_symlink("in.tga", folder / "link.tga");
        fs::create_hard_link(folder / "in.tga", folder / "hard.tga");
    }
    const std::string picture = readFile(folder / "in.tga");
    const struct {
        std::string arguments;
        int exitCode;
        std::string message;  // the first line of standard error
        bool needsLinks;
        std::string prefix;  // shell commands before the program, in the test's folder
    } cases[] = {
        {"in.tga -o in.tga", 2, "-o names the heightfield it is made from: in.tga", false, ""},
        {"in.tga -o ./in.tga", 2, "-o names the heightfield it is made from: ./in.tga", false, ""},
        {"./in.tga -o sub/../in.tga", 2, "-o names the heightfield it is made from: sub/../in.tga",
         false, ""},
        {"in.png --preview in.png", 2, "--preview names the heightfield it is made from: in.png",
         false, ""},
        {"in.tga -o link.tga", 2, "-o names the heightfield it is made from: link.tga", true, ""},
        {"link.tga -o in.tga", 2, "-o names the heightfield it is made from: in.tga", true, ""},
        {"in.tga -o /dev/fd/3", 2, "-o names the heightfield it is made from: /dev/fd/3", true,
         "exec 3<>in.tga;"},
        {"in.tga -o hard.tga", 0, "", true, ""},
    };
    for (const auto& c : cases) {
        if (c.needsLinks && !links) continue;
        SCOPED_TRACE(c.arguments);
        const ProgramRun result =
            run(c.arguments, "cd " + shellQuoted(folder.string()) + " && " + c.prefix);
        EXPECT_EQ(result.exitCode, c.exitCode);
        const std::string expected =
            c.message.empty() ? "" : "morvane-cli: " + c.message + " (see --help)\n";
        EXPECT_EQ(textLines(result.err), expected);
        EXPECT_EQ(readFile(folder / "in.tga"), picture);
    }
    if (links) EXPECT_EQ(readFile(folder / "hard.tga").substr(0, 1), "{");  // the map
}

// A working folder deeper than the longest path the system names has no absolute name;
// the names are then compared as given, and the picture still stays.
TEST_F(CommandLineTest, AnOutputNamingTheHeightfieldIsRefusedInADeepFolder) {
    if (underWine()) GTEST_SKIP() << "the folder is made with POSIX tools";
    fs::copy_file(kRamp, folder / "in.tga");
    const std::string picture = readFile(folder / "in.tga");
    const std::string into = "cd " + shellQuoted(folder.string()) +
                             " && for i in $(seq 24); do d=d$(printf '%0200d' $i); mkdir $d && "
                             "cd -P $d || exit 9; done && cp ../../";
    std::string up;
    for (int i = 0; i < 22; ++i) up += "../";
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"in.tga -o in.tga", "-o names the heightfield it is made from: in.tga"},
        {"in.tga -o ./in.tga", "-o names the heightfield it is made from: ./in.tga"},
        {"in.tga -o x.map --preview x.map", "-o and --preview name the same file: x.map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments, into + up + "in.tga in.tga && ");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "morvane-cli: " + c.message + " (see --help)\n");
        // rm removes a tree deeper than the longest path; the test folder's removal would not.
        EXPECT_EQ(std::system(("cd " + shellQuoted(folder.string()) + " && rm -rf d0*").c_str()),
                  0);
    }
    EXPECT_EQ(readFile(folder / "in.tga"), picture);
}

// A run's two outputs are put in place only when both are complete: one that fails
// leaves the other's old file as it was, and what was written after all is said.
TEST_F(CommandLineTest, OutputsArePutInPlaceOnlyWhenBothAreComplete) {
    if (underWine()) GTEST_SKIP() << "/dev/full is a POSIX device";
    const struct {
        std::string options;
        std::string message;  // standard error
        std::string map;      // old.map afterwards
    } cases[] = {
        {"-o old.map --preview /dev/full",
         "morvane-cli: /dev/full: Error while writing the preview picture: No space left on "
         "device\nmorvane-cli: old.map: not written either: the map is put in place with its "
         "preview picture, which failed\n",
         "OLD\n"},
        {"-o /dev/full --preview old.map.png",
         "morvane-cli: /dev/full: Error while writing map file: No space left on device\n"
         "morvane-cli: old.map.png: not written either: the preview picture is put in place "
         "with its map, which was not written\n",
         "OLD\n"},
        {"-o old.map --preview no/such/folder.png",
         "morvane-cli: no/such/folder.png: Can't create file: No such file or directory\n"
         "morvane-cli: old.map: not written either: the map is put in place with its preview "
         "picture, which failed\n",
         "OLD\n"},
        {"-o /dev/null --preview /dev/full",
         "morvane-cli: /dev/full: Error while writing the preview picture: No space left on "
         "device\nmorvane-cli: warning: /dev/null was written; the preview picture was not\n",
         "OLD\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::ofstream(folder / "old.map", std::ios::trunc) << "OLD\n";
        const ProgramRun result = run(shellQuoted(kRamp) + " " + kRampOptions + " " + c.options,
                                      "cd " + shellQuoted(folder.string()) + " && ");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(readFile(folder / "old.map"), c.map);
        EXPECT_EQ(entriesOf(folder), (std::vector<std::string>{"old.map"}));
    }
}

}  // namespace
}  // namespace morvane::testing
