/*
 * Turns the dialog's settings into the text kept between runs and back. keys() is the one table
 * both directions follow: settingsText writes each key's value in its order, and parseSettingsText
 * expects the same keys in the same order, starting from the defaults and overwriting them key by
 * key. One missing, extra, misplaced or unreadable line refuses the whole record. Equality goes
 * through the same text, so a field without a key is neither kept nor compared.
 */
#include "dialog/RememberedSettings.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "dialog/ControlValues.h"
#include "dialog/DecimalText.h"
#include "dialog/TextCapacity.h"
#include "games/GameProfile.h"
#include "model/NumberText.h"

namespace morvane {
namespace {

// The number tells the forms apart: a change to the keys or their order needs a new first line, or
// records already written stop reading.
constexpr std::string_view kFirstLine = "Morvane dialog settings 2";
// The form before the compilers: its keys are the first ones of this form's.
constexpr std::string_view kFirstFormLine = "Morvane dialog settings 1";
// Seven numbers, then interpolate through the map folder: keys() without its two compilers. A key
// inserted among these would break the reading of first-form records.
constexpr std::size_t kFirstFormKeys = 20;

// A control's text: what fits its buffer, on one line.
bool isControlText(std::string_view text) {
    // The terminating NUL needs a place too, so a text of exactly kTextCapacity characters is
    // already too long.
    if (text.size() >= kTextCapacity) return false;
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up are negative where char is signed, and accented
        // letters in a path would be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

std::string flagText(bool on) {
    return on ? "1" : "0";
}

// Strict: "true", "01" or an empty value is no flag, and the record holding it is refused.
std::optional<bool> parseFlag(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

// These words are stored in records, so renaming one makes the records that hold it unreadable.
constexpr std::array<std::pair<PaneMode, const char*>, 4> kPaneModeNames = {{
    {PaneMode::Wireframe, "wireframe"},
    {PaneMode::Triangle, "triangle"},
    {PaneMode::Quad, "quad"},
    {PaneMode::Mesh, "mesh"},
}};

const char* paneModeName(PaneMode mode) {
    for (const auto& [value, name] : kPaneModeNames) {
        if (value == mode) return name;
    }
    return "";
}

// One key of the record: how it is written and read back.
struct Key {
    std::string name;
    std::function<std::string(const DialogSettings&)> write;
    std::function<bool(DialogSettings&, std::string_view)> read;  // false: not a value of it
};

// Named as the command line names the same settings.
std::string keyName(Setting setting) {
    return settingDefinition(setting).name;
}

// The value is stored before it is checked; that does not matter, as parseSettingsText drops the
// whole settings object when a read returns false. The member pointer is captured by value, so the
// key outlives this call.
Key textKey(std::string name, std::string DialogSettings::*member) {
    return {std::move(name), [member](const DialogSettings& s) { return s.*member; },
            [member](DialogSettings& s, std::string_view value) {
                s.*member = std::string(value);
                return isControlText(value);
            }};
}

Key flagKey(std::string name, bool DialogSettings::*member) {
    return {std::move(name), [member](const DialogSettings& s) { return flagText(s.*member); },
            [member](DialogSettings& s, std::string_view value) {
                const std::optional<bool> flag = parseFlag(value);
                if (flag) s.*member = *flag;
                return flag.has_value();
            }};
}

Key numberKey(NumberSetting number) {
    const std::size_t index = static_cast<std::size_t>(number);
    return {keyName(settingOf(number)),
            [index](const DialogSettings& s) { return s.numbers[index]; },
            [index](DialogSettings& s, std::string_view value) {
                s.numbers[index] = std::string(value);
                return isControlText(value);
            }};
}

// The position in kGames, Quake 2 at 0 and Quake 1 at 1. A game not in that list would give an
// index past the end of GameCompilers, so the list, the array's size and the compiler keys must
// grow together.
std::size_t gameIndex(Game game) {
    const auto found = std::find(kGames.begin(), kGames.end(), game);
    return static_cast<std::size_t>(found - kGames.begin());
}

// "quake2-compiler": named by the game as the command line's --game names it.
Key compilerKey(Game game) {
    const std::size_t index = gameIndex(game);
    return {std::string(gameProfile(game).name) + "-compiler",
            [index](const DialogSettings& s) { return s.compilers[index]; },
            [index](DialogSettings& s, std::string_view value) {
                s.compilers[index] = std::string(value);
                return isControlText(value);
            }};
}

// The order here is the order of the record's lines. The compilers stand last so that the first
// form is a plain prefix of this list.
std::vector<Key> keys() {
    return {
        numberKey(NumberSetting::FieldsX),
        numberKey(NumberSetting::FieldsY),
        numberKey(NumberSetting::UnitsX),
        numberKey(NumberSetting::UnitsY),
        numberKey(NumberSetting::UnitsZ),
        numberKey(NumberSetting::ZLow),
        numberKey(NumberSetting::ZHigh),
        flagKey(keyName(Setting::Interpolate), &DialogSettings::interpolate),
        textKey(keyName(Setting::Texture), &DialogSettings::texture),
        {keyName(Setting::PreviewMode),
         [](const DialogSettings& s) { return std::string(paneModeName(s.paneMode)); },
         [](DialogSettings& s, std::string_view value) {
             for (const auto& [mode, name] : kPaneModeNames) {
                 if (value == name) {
                     s.paneMode = mode;
                     return true;
                 }
             }
             return false;
         }},
        flagKey(keyName(Setting::GameReady), &DialogSettings::gameReady),
        textKey(keyName(Setting::SunAzimuth), &DialogSettings::sunAzimuth),
        textKey(keyName(Setting::SunElevation), &DialogSettings::sunElevation),
        {keyName(Setting::Target),
         [](const DialogSettings& s) { return std::string(targetProfile(s.target).name); },
         [](DialogSettings& s, std::string_view value) {
             for (const Target target : kTargets) {
                 if (value == targetProfile(target).name) {
                     s.target = target;
                     return true;
                 }
             }
             return false;
         }},
        textKey(keyName(Setting::MaxError), &DialogSettings::maxError),
        flagKey(keyName(Setting::Fit), &DialogSettings::fit),
        textKey(keyName(Setting::SteepTexture), &DialogSettings::steepTexture),
        textKey(keyName(Setting::SteepAngle), &DialogSettings::steepAngle),
        // The folders are the dialog's own.
        textKey("heightfield-folder", &DialogSettings::heightfieldFolder),
        textKey("map-folder", &DialogSettings::mapFolder),
        compilerKey(Game::Quake2),
        compilerKey(Game::Quake1),
    };
}

// Splits at line feeds and drops one carriage return before each, so both line endings read. A
// final line break adds no empty line, but a blank line in between counts as one. The views point
// into the given text, which must outlive them.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        found.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return found;
}

}  // namespace

std::string& compilerOf(GameCompilers& compilers, Game game) {
    return compilers[gameIndex(game)];
}

const std::string& compilerOf(const GameCompilers& compilers, Game game) {
    return compilers[gameIndex(game)];
}

// Compares the texts as typed: "45" and "45.0" differ though they are the same number.
bool operator==(const DialogSettings& a, const DialogSettings& b) {
    return settingsText(a) == settingsText(b);
}

// The pane mode, the folders and the compilers keep their member initializers: wireframe and
// empty.
DialogSettings defaultDialogSettings() {
    DialogSettings s;
    for (std::size_t i = 0; i < kNumberSettingCount; ++i) {
        s.numbers[i] = std::to_string(defaultValue(NumberSetting(i)));
    }
    s.interpolate = defaultState(Toggle::Interpolate);
    s.texture = kTextureNames[0];
    const LevelChoices choices;
    s.gameReady = choices.gameReady;
    s.sunAzimuth = decimalText(choices.sunAzimuth);
    s.sunElevation = decimalText(choices.sunElevation);
    s.target = choices.target;
    // An empty field stands for no max error, as readMaxErrorField reads it; "0" would be a bound.
    s.maxError = choices.maxError ? decimalText(*choices.maxError) : "";
    s.fit = choices.fit;
    s.steepTexture = choices.steepTexture;
    s.steepAngle = decimalText(choices.steepAngle);
    return s;
}

std::string settingsText(const DialogSettings& settings) {
    std::string text(kFirstLine);
    text += "\r\n";
    for (const Key& key : keys()) text += key.name + "=" + key.write(settings) + "\r\n";
    return text;
}

std::optional<DialogSettings> parseSettingsText(std::string_view text) {
    const std::vector<std::string_view> found = lines(text);
    std::vector<Key> all = keys();
    if (!found.empty() && found[0] == kFirstFormLine) all.resize(kFirstFormKeys);
    // The first line, then every key of its form once in the order written; nothing else.
    if (found.empty() || (found[0] != kFirstLine && found[0] != kFirstFormLine) ||
        found.size() != all.size() + 1) {
        return std::nullopt;
    }
    // Keys a first-form record lacks keep these defaults, hence its empty compilers.
    DialogSettings settings = defaultDialogSettings();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view line = found[i + 1];
        const std::string prefix = all[i].name + "=";
        // Only the prefix is cut off, so a value may hold "=" itself: "map-folder=C:\a=b" gives
        // "C:\a=b". A line shorter than the prefix cannot match it, which keeps the second substr
        // within the line.
        if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
        if (!all[i].read(settings, line.substr(prefix.size()))) return std::nullopt;
    }
    return settings;
}

}  // namespace morvane
