#include "ui/HeightfieldLoad.h"

#include <optional>

#include "model/formats/HeightfieldFormats.h"
#include "dialog/HeightfieldDescription.h"
#include "ui/MessageBoxSink.h"
#include "ui/RawLayoutDialog.h"

namespace morvane {
namespace {

std::optional<std::uint64_t> fileSize(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

LoadResult loadHeightfieldReporting(HWND dialog, HeightfieldImage& image, const char* path,
                                    std::string& description,
                                    const std::function<void()>& beforeRead) {
    std::optional<RawLayout> raw;
    // A file that cannot be had is reported as such, without asking its layout first.
    const std::optional<std::uint64_t> size = fileSize(path);
    if (namesRawSamples(path) && size) {
        raw.emplace();
        if (!askRawLayout(dialog, path, *size, *raw)) return LoadResult::Cancelled;
    }
    beforeRead();
    MessageBoxSink loaderMessages;
    FileSource file(path);
    HeightfieldFormat format = HeightfieldFormat::Targa;
    if (!file.isOpen()) {
        loadHeightfield(image, nullptr, loaderMessages);  // says it can't be opened
    } else if (readHeightfield(image, file, path, raw, loaderMessages, &format)) {
        description = heightfieldDescription(image, format);
        return LoadResult::Loaded;
    }
    showLoadError(dialog, path);
    return LoadResult::Failed;
}

void showLoadError(HWND dialog, const std::string& path) {
    showMessageBox(dialog, "Error while loading\n\n" + path);
}

}  // namespace morvane
