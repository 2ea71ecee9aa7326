#include "TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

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

int runToEnd(const std::string& commandLine, const std::string& folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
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

}  // namespace morvane::wine
