// Files the tests hand to the program and read back: a scratch folder per test,
// heightfield images written here (good ones and byte-edited broken ones), whole
// files as bytes, and the locations the build passes in through the environment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::wine {

// Locations, from MORVANE_EXE, MORVANE_CLI_EXE, MORVANE_HOST_PROGRAM_EXE, MORVANE_WINE_WORK
// and MORVANE_SCREENSHOTS; each falls back to a place beside the driver.
std::string programPath();
std::string commandLinePath();
std::string hostProgramPath();  // tests/wine/host-program
std::string workRoot();
std::string screenshotFolder();
// Where a screenshot called `name` is saved; the folder exists once this returns.
std::string screenshotPath(const std::string& name);

// A fresh, empty folder for one test, removed with everything in it at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

bool makeFolders(const std::string& path);
bool fileExists(const std::string& path);
// The names of the files in `folder`, sorted.
std::vector<std::string> filesIn(const std::string& folder);
std::vector<std::uint8_t> readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// An 8-bit colour-mapped heightfield of gentle hills, `width` x `height` pixels.
std::vector<std::uint8_t> hillsImage(int width, int height);
// The same image with its depth byte (offset 16) set to `bitsPerPixel`.
std::vector<std::uint8_t> withPixelDepth(std::vector<std::uint8_t> image,
                                         std::uint8_t bitsPerPixel);

// A 16-bit grey PNG of gentle hills, and the same samples as headerless 16-bit RAW.
std::vector<std::uint8_t> hillsPng16(int width, int height);
std::vector<std::uint8_t> hillsRaw16(int width, int height, bool bigEndian);
// A 16-bit PNG whose header claims `width` x `height` pixels, with one byte of image data.
std::vector<std::uint8_t> png16Claiming(std::uint32_t width, std::uint32_t height);

// Runs a console program to its end (bounded) and returns its exit code, or -1.
int runToEnd(const std::string& commandLine, const std::string& folder);

// The same, with its standard output and standard error going to files.
int runToEnd(const std::string& commandLine, const std::string& folder, const std::string& out,
             const std::string& err);

// A file's text with CR LF read as LF, as a console program's lines end on this platform.
std::string textOf(const std::string& path);

}  // namespace morvane::wine
