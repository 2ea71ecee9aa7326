// The remembered settings' text: a record reads back as written, and anything that is not
// wholly such a record reads as none, so that the dialog opens with its defaults.
#include <gtest/gtest.h>

#include "dialog/RememberedSettings.h"

namespace morvane {
namespace {

// Every value other than its default.
DialogSettings changedSettings() {
    DialogSettings s = defaultDialogSettings();
    for (std::size_t i = 0; i < s.numbers.size(); ++i) s.numbers[i] = "1" + std::to_string(i);
    s.numbers[0] = "12 cells";  // the fields keep any text, as typed
    s.interpolate = false;
    s.texture = "e1u1/grass1_8";
    s.paneMode = PaneMode::Mesh;
    s.gameReady = true;
    s.sunAzimuth = "200";
    s.sunElevation = "30.5";
    s.target = Target::Quake2Extended;
    s.maxError = "2,5";
    s.fit = true;
    s.steepTexture = "e1u1/rocks16_2";
    s.steepAngle = "35";
    s.heightfieldFolder = "C:\\terrain\\heights";
    s.mapFolder = "Z:\\maps with blanks";
    compilerOf(s.compilers, Game::Quake2) = "C:\\q2 tools\\q2tool.exe";
    compilerOf(s.compilers, Game::Quake1) = "D:\\quake\\tools\\qbsp.exe";
    return s;
}

TEST(RememberedSettings, ARecordReadsBackAsWritten) {
    for (const DialogSettings& settings : {defaultDialogSettings(), changedSettings()}) {
        const std::optional<DialogSettings> read = parseSettingsText(settingsText(settings));
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == settings) << settingsText(*read);
    }
}

// The keys are the command line's option names, which earlier runs' files hold: a name
// that changes loses every user's record.
TEST(RememberedSettings, TheDefaultsRecordIsTheFormsOwn) {
    EXPECT_EQ(settingsText(defaultDialogSettings()),
              "Morvane dialog settings 2\r\nfields-x=10\r\nfields-y=10\r\nunits-x=64\r\n"
              "units-y=64\r\nunits-z=8\r\nz-low=-64\r\nz-high=64\r\ninterpolate=1\r\n"
              "texture=e1u1/c_met11_2\r\npreview-mode=wireframe\r\ngame-ready=0\r\n"
              "sun-azimuth=60\r\nsun-elevation=35\r\ntarget=q2\r\nmax-error=\r\nfit=0\r\n"
              "steep-texture=\r\nsteep-angle=40\r\nheightfield-folder=\r\nmap-folder=\r\n"
              "quake2-compiler=\r\nquake1-compiler=\r\n");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Each game keeps its own compiler; a record an earlier run wrote before the compilers were
// kept still gives its settings, with none.
TEST(RememberedSettings, EachGameKeepsItsCompilerAndAnEarlierRecordHasNone) {
    const DialogSettings changed = changedSettings();
    const std::string text = settingsText(changed);
    EXPECT_NE(text.find("\r\nquake2-compiler=C:\\q2 tools\\q2tool.exe\r\n"
                        "quake1-compiler=D:\\quake\\tools\\qbsp.exe\r\n"),
              std::string::npos)
        << text;
    std::string earlier = replaced(text, "settings 2", "settings 1");
    earlier = earlier.substr(0, earlier.find("quake2-compiler="));
    const std::optional<DialogSettings> read = parseSettingsText(earlier);
    ASSERT_TRUE(read.has_value()) << earlier;
    DialogSettings expected = changed;
    expected.compilers = {};
    EXPECT_TRUE(*read == expected) << settingsText(*read);
    // The earlier form holds no compilers: one there is a key too many.
    EXPECT_FALSE(parseSettingsText(replaced(text, "settings 2", "settings 1")).has_value());
}

TEST(RememberedSettings, DamagedTextReadsAsNone) {
    const std::string good = settingsText(changedSettings());
    const std::string damaged[] = {
        "",
        "\x89PNG garbage\r\n",
        good.substr(0, good.size() / 2),             // cut short
        replaced(good, "settings 2", "settings 3"),  // another form
        replaced(good, "fit=1\r\n", ""),             // a key missing
        replaced(good, "fit=1", "fit=1\r\nfit=1"),   // a key twice
        replaced(good, "fit=1", "fit=yes"),          // not a flag
        replaced(good, "preview-mode=mesh", "preview-mode=sideways"),
        replaced(good, "target=q2-extended", "target=q3"),
        replaced(good, "texture=e1u1/grass1_8", "texture=e1u1/\tgrass"),
        replaced(good, "steep-angle=35", "steep-angle=" + std::string(260, '4')),
        replaced(good, "quake1-compiler=", "quake3-compiler="),
        good + "\r\n",  // a line too many
    };
    for (const std::string& text : damaged) {
        EXPECT_FALSE(parseSettingsText(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace morvane
