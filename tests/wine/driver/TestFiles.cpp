#include "TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "PngCrafting.h"
#include "TargaWriter.h"
#include "WindowControl.h"

namespace morvane::wine {
namespace {

std::string driverFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/"));
}

std::string fromEnvironment(const char* name, const std::string& fallback) {
    const std::string value = environment(name);
    return toWindowsPath(value.empty() ? fallback : value);
}

void removeTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            const std::string child = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

// The driver lives in <windows build>/tests/wine; the programs in src/ui and src/cli.
std::string programPath() {
    return fromEnvironment("MORVANE_EXE", driverFolder() + "\\..\\..\\src\\ui\\morvane.exe");
}

std::string commandLinePath() {
    return fromEnvironment("MORVANE_CLI_EXE",
                           driverFolder() + "\\..\\..\\src\\cli\\morvane-cli.exe");
}

std::string hostProgramPath() {
    return fromEnvironment("MORVANE_HOST_PROGRAM_EXE",
                           driverFolder() + "\\morvane-host-program.exe");
}

std::string workRoot() {
    return fromEnvironment("MORVANE_WINE_WORK", driverFolder() + "\\work");
}

std::string screenshotFolder() {
    return fromEnvironment("MORVANE_SCREENSHOTS", driverFolder() + "\\screenshots");
}

// The folder is made on first use: a clean build has none, and any test may save first.
std::string screenshotPath(const std::string& name) {
    const std::string folder = screenshotFolder();
    makeFolders(folder);
    return folder + "\\" + name;
}

ScratchFolder::ScratchFolder(const std::string& name) : path_(workRoot() + "\\" + name) {
    removeTree(path_);
    makeFolders(path_);
}

ScratchFolder::~ScratchFolder() {
    removeTree(path_);
}

bool makeFolders(const std::string& path) {
    for (std::size_t at = path.find_first_of("\\/", 3); at != std::string::npos;
         at = path.find_first_of("\\/", at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool fileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::uint8_t chunk[65536];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
    }
    return bytes;
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return tools::writeFile(path, bytes);
}

std::vector<std::uint8_t> hillsImage(int width, int height) {
    return tools::encodeTarga(tools::makeHills(width, height));
}

std::vector<std::uint8_t> withPixelDepth(std::vector<std::uint8_t> image,
                                         std::uint8_t bitsPerPixel) {
    image.at(16) = bitsPerPixel;
    return image;
}

namespace {

tools::DeepHeightmap deepHills(int width, int height) {
    tools::DeepHeightmap map;
    tools::makeDeepPattern("hills", width, height, 1, map);
    return map;
}

// A file handle a child process inherits, for its standard output or error.
HANDLE inheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int runWith(const std::string& commandLine, const std::string& folder, STARTUPINFOA& startup,
            BOOL inherit) {
    PROCESS_INFORMATION info{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, inherit, 0, nullptr, folder.c_str(),
                        &startup, &info))
        return -1;
    CloseHandle(info.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(info.hProcess, &code);
    else
        TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

}  // namespace

std::vector<std::uint8_t> hillsPng16(int width, int height) {
    const tools::DeepHeightmap map = deepHills(width, height);
    testing::Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint16_t value = map.pixels[std::size_t(y) * width + x];
            rows.push_back(std::uint8_t(value >> 8));
            rows.push_back(std::uint8_t(value));
        }
    }
    testing::PngLayout layout;
    layout.width = std::uint32_t(width);
    layout.height = std::uint32_t(height);
    layout.depth = 16;
    return testing::pngOfRows(layout, rows);
}

std::vector<std::uint8_t> png16Claiming(std::uint32_t width, std::uint32_t height) {
    testing::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.depth = 16;
    return testing::pngOfRows(layout, {0});
}

std::vector<std::uint8_t> hillsRaw16(int width, int height, bool bigEndian) {
    const tools::DeepHeightmap map = deepHills(width, height);
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t value : map.pixels) {
        const std::uint8_t high = std::uint8_t(value >> 8), low = std::uint8_t(value);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

int runToEnd(const std::string& commandLine, const std::string& folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return runWith(commandLine, folder, startup, FALSE);
}

int runToEnd(const std::string& commandLine, const std::string& folder, const std::string& out,
             const std::string& err) {
    HANDLE output = inheritableFile(out);
    HANDLE error = inheritableFile(err);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = error;
    const int code = runWith(commandLine, folder, startup, TRUE);
    CloseHandle(output);
    CloseHandle(error);
    return code;
}

std::string textOf(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += char(bytes[i]);
    }
    return text;
}

}  // namespace morvane::wine
