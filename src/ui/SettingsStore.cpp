#include "ui/SettingsStore.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "mapfile/AtomicFileOutput.h"
#include "model/HeightfieldImage.h"

namespace morvane {
namespace {

// A record is a few hundred bytes; anything far longer is no record of ours.
constexpr std::size_t kLongestRecord = 64 * 1024;

// The user's application data folder: %APPDATA% when set (tests point it elsewhere), else
// the shell's own answer.
std::string applicationData() {
    char path[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("APPDATA", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return path;
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK)
        return path;
    return "";
}

std::string settingsFolder() {
    const std::string data = applicationData();
    return data.empty() ? "" : data + "\\Morvane";
}

std::string settingsPath() {
    const std::string folder = settingsFolder();
    return folder.empty() ? "" : folder + "\\settings.txt";
}

std::optional<std::string> readWhole(const std::string& path) {
    FileSource file(path.c_str());
    if (!file.isOpen()) return std::nullopt;
    std::string text(kLongestRecord + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const std::size_t step =
            file.read(reinterpret_cast<std::uint8_t*>(&text[got]), text.size() - got);
        if (step == 0 || file.readFailed()) break;
        got += step;
    }
    if (file.readFailed() || got > kLongestRecord) return std::nullopt;
    text.resize(got);
    return text;
}

}  // namespace

std::optional<DialogSettings> loadRememberedSettings() {
    const std::string path = settingsPath();
    if (path.empty()) return std::nullopt;
    const std::optional<std::string> text = readWhole(path);
    return text ? parseSettingsText(*text) : std::nullopt;
}

void rememberSettings(const DialogSettings& settings) {
    const std::string folder = settingsFolder();
    if (folder.empty()) return;
    CreateDirectoryA(folder.c_str(), nullptr);  // there already, or made now
    AtomicFileOutput output(folder + "\\settings.txt");
    if (!output.open()) return;
    const std::string text = settingsText(settings);
    if (output.sink().write(text.data(), text.size()) && output.commit()) return;
    output.discard();
}

}  // namespace morvane
