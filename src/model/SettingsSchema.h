// The settings the command line and the dialog share, each declared once: its name (the
// remembered settings' key, and after "--" the command line's option unless the row names
// another), the value both front ends open with, the range it is held to, the unit its
// messages count it in and the command line's help. The dialog's labels are its resource's.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace morvane {

// In the order the remembered settings keep them.
enum class Setting {
    FieldsX,
    FieldsY,
    UnitsX,
    UnitsY,
    UnitsZ,
    ZLow,
    ZHigh,
    Interpolate,
    Texture,
    PreviewMode,
    GameReady,
    SunAzimuth,
    SunElevation,
    Target,
    MaxError,
    Fit,
    SteepTexture,
    SteepAngle,
};
constexpr std::size_t kSettingCount = 18;

struct SettingDefinition {
    Setting setting = Setting::FieldsX;
    const char* name = nullptr;
    const char* help = nullptr;    // the command line's; null where another row's option has it
    const char* option = nullptr;  // the command line's, where it is not "--" + name
    // None for a switch, a text or a choice, whose types hold their defaults, and for the
    // max error, which opens with none: the full grid.
    std::optional<double> defaultValue;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool aboveMin = false;  // min itself is refused
    // The dialog's field holds at most max; the command line takes any larger number too.
    bool commandLineTakesMore = false;
    const char* unit = nullptr;  // what the messages count the value in; null: plain numbers

    constexpr SettingDefinition givenAs(const char* commandLineOption) const {
        SettingDefinition d = *this;
        d.option = commandLineOption;
        return d;
    }
    constexpr SettingDefinition opening(double value) const {
        SettingDefinition d = *this;
        d.defaultValue = value;
        return d;
    }
    constexpr SettingDefinition from(double least, double most) const {
        SettingDefinition d = *this;
        d.min = least;
        d.max = most;
        return d;
    }
    constexpr SettingDefinition above(double least, double most) const {
        SettingDefinition d = from(least, most);
        d.aboveMin = true;
        return d;
    }
    constexpr SettingDefinition anyLargerOnTheCommandLine() const {
        SettingDefinition d = *this;
        d.commandLineTakesMore = true;
        return d;
    }
    constexpr SettingDefinition in(const char* unitName) const {
        SettingDefinition d = *this;
        d.unit = unitName;
        return d;
    }
};

constexpr SettingDefinition setting(Setting which, const char* name, const char* help) {
    SettingDefinition d{};
    d.setting = which;
    d.name = name;
    d.help = help;
    return d;
}

inline constexpr std::array<SettingDefinition, kSettingCount> kSettings = {{
    setting(Setting::FieldsX, "fields-x", "grid cells along X").opening(10),
    setting(Setting::FieldsY, "fields-y", "grid cells along Y").opening(10),
    setting(Setting::UnitsX, "units-x", "map units per cell along X").opening(64),
    setting(Setting::UnitsY, "units-y", "map units per cell along Y").opening(64),
    setting(Setting::UnitsZ, "units-z", "thickness of every brush").opening(8),
    setting(Setting::ZLow, "z-low", "height of sample value 0 (black)").opening(-64),
    setting(Setting::ZHigh, "z-high",
            "height of the largest sample value (255, or 65535 at 16 bits)")
        .opening(64),
    setting(Setting::Interpolate, "interpolate",
            "take each vertex height from one pixel instead of smoothing over 3 x 3")
        .givenAs("--no-interpolate"),
    // The command line adds each game's default.
    setting(Setting::Texture, "texture", "texture of every face"),
    setting(Setting::PreviewMode, "preview-mode",
            "how the preview draws each cell; mesh: the edges of the terrain's triangles (the "
            "simplified ones with --max-error or --fit)"),
    setting(Setting::GameReady, "game-ready",
            "a map that compiles and plays at once: --seal --detail --center"),
    // One option sets the sun's two angles; the azimuth's range checks both of its values.
    setting(Setting::SunAzimuth, "sun-azimuth",
            "with --seal: where the sun shines from, in degrees: its azimuth (from east, "
            "counterclockwise) and its elevation")
        .givenAs("--sun")
        .opening(60)
        .from(-360, 360)
        .in("degrees"),
    setting(Setting::SunElevation, "sun-elevation", nullptr)
        .givenAs("--sun")
        .opening(35)
        .above(0, 90)
        .in("degrees"),
    setting(Setting::Target, "target",
            "the engines the level is for, whose limits it is held to: q2 (Quake 2, the "
            "default) or q2-extended (the compiler's extended format, -qbsp: Q2RTX, the "
            "re-release); with --game quake1, q1 (version 29, the default) or q1-bsp2 (-bsp2, "
            "for the engines that load BSP2)"),
    // Four digits fill the dialog's field; a bound past the terrain's height span changes
    // nothing more.
    setting(Setting::MaxError, "max-error",
            "write the terrain as one prism per triangle of a simplified mesh whose surface "
            "stays within E map units of every vertex height (0: only coplanar cells merge)")
        .from(0, 9999)
        .anyLargerOnTheCommandLine(),
    setting(Setting::Fit, "fit",
            "simplify with the smallest --max-error (in steps of 0.5) at which the level fits "
            "every limit of the compiler's that --summary counts"),
    setting(Setting::SteepTexture, "steep-texture",
            "texture of the terrain's tops steeper than --steep-angle (rock on cliffs, the "
            "--texture on flats)"),
    setting(Setting::SteepAngle, "steep-angle",
            "with --steep-texture: the slope in degrees from which a top is steep")
        .opening(40)
        .from(0, 90)
        .in("degrees"),
}};

// Each row sits at the index of its own setting.
constexpr bool settingsInOrder() {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        if (static_cast<std::size_t>(kSettings[i].setting) != i) return false;
    }
    return true;
}
static_assert(settingsInOrder());

constexpr const SettingDefinition& settingDefinition(Setting which) {
    return kSettings[static_cast<std::size_t>(which)];
}

// The value a number setting opens with.
constexpr double settingDefault(Setting which) {
    return settingDefinition(which).defaultValue.value();
}

// "--fields-x", "--sun": the command line's option for the setting.
std::string optionName(Setting which);

// Whether the value lies in the setting's range (as the dialog's field holds it).
bool withinRange(Setting which, double value);

// The range as the messages say it: "from -360 to 360", "above 0 and at most 90".
std::string rangeText(Setting which);

}  // namespace morvane
