#include "model/HeightfieldImage.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>

namespace morvane {
namespace {

std::uint16_t readU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::string format(const char* pattern, long a) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

bool fail(HeightfieldImage& image, MessageSink& messages, const std::string& text) {
    messages.showMessage(text);
    image.loaded = false;
    return false;
}

// The header alone does not promise that the pixels are there: refuse images whose
// pixel block would reach past the bytes read or past the buffer.
bool checkPixelBlock(HeightfieldImage& image, std::size_t bytesRead, MessageSink& messages) {
    const std::size_t pixels = std::size_t(image.width) * std::size_t(image.height);
    char text[200];
    if (pixels == 0) {
        std::snprintf(text, sizeof text, "Image has no pixels.\n\nWidth %d, height %d.",
                      int(image.width), int(image.height));
        return fail(image, messages, text);
    }
    if (pixels > maxHeightfieldPixels) {
        std::snprintf(text, sizeof text,
                      "Image too large.\n\n%d x %d pixels; at most %d pixels fit.",
                      int(image.width), int(image.height), int(maxHeightfieldPixels));
        return fail(image, messages, text);
    }
    const std::size_t needed = pixelDataOffset + pixels;
    if (needed > bytesRead) {
        std::snprintf(text, sizeof text,
                      "File truncated.\n\n%d x %d pixels need %d bytes; %d bytes read.",
                      int(image.width), int(image.height), int(needed), int(bytesRead));
        return fail(image, messages, text);
    }
    return true;
}

class FileByteSource : public ByteSource {
  public:
    explicit FileByteSource(std::FILE* file) : file_(file) {}
    std::size_t read(std::uint8_t* destination, std::size_t capacity) override {
        return std::fread(destination, 1, capacity, file_);
    }
    bool readFailed() const override { return std::ferror(file_) != 0; }

  private:
    std::FILE* file_;
};

bool isDirectory(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool HeightfieldImage::allocateBuffer() {
    buffer.reset(new (std::nothrow) std::uint8_t[heightfieldBufferSize]);
    return buffer != nullptr;
}

bool loadHeightfield(HeightfieldImage& image, ByteSource* source, MessageSink& messages) {
    if (source == nullptr) return fail(image, messages, "Can't open file.");
    const std::size_t bytesRead = source->read(image.buffer.get(), heightfieldBufferSize);
    if (bytesRead <= pixelDataOffset || source->readFailed()) {
        return fail(image, messages, format("File corrupted.\n\n%ld bytes read.", long(bytesRead)));
    }
    image.width = readU16(image.buffer.get() + 12);
    image.height = readU16(image.buffer.get() + 14);
    const unsigned depth = image.buffer[16];
    if (depth != 8) {
        return fail(
            image, messages,
            format("Color depth must be 8 bits/pixel.\n\nImage has %ld bits/pixel.", long(depth)));
    }
    if (!checkPixelBlock(image, bytesRead, messages)) return false;
    image.loaded = true;
    return true;
}

bool loadHeightfieldFile(HeightfieldImage& image, const char* path, MessageSink& messages) {
    std::FILE* file = std::fopen(path, "rb");
    if (file != nullptr && isDirectory(file)) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) return loadHeightfield(image, nullptr, messages);
    FileByteSource source(file);
    const bool ok = loadHeightfield(image, &source, messages);
    std::fclose(file);
    return ok;
}

}  // namespace morvane
