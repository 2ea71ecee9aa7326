#include "model/formats/HeightfieldFormats.h"

#include <algorithm>
#include <cctype>

#include "model/formats/PngReader.h"
#include "model/formats/TargaReader.h"

namespace morvane {
namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// Hands over the first bytes once more, after they were looked at, then the rest.
class PeekedSource : public ByteSource {
  public:
    explicit PeekedSource(ByteSource& inner) : inner_(inner) {
        while (held_ < sizeof first_) {
            const std::size_t got = inner_.read(first_ + held_, sizeof first_ - held_);
            held_ += got;
            if (got == 0 || inner_.readFailed()) break;
        }
    }
    const std::uint8_t* first() const { return first_; }
    std::size_t held() const { return held_; }

    std::size_t read(std::uint8_t* destination, std::size_t capacity) override {
        if (given_ < held_) {
            const std::size_t count = std::min(capacity, held_ - given_);
            std::copy(first_ + given_, first_ + given_ + count, destination);
            given_ += count;
            if (count == capacity || inner_.readFailed()) return count;
            return count + inner_.read(destination + count, capacity - count);
        }
        return inner_.read(destination, capacity);
    }
    bool readFailed() const override { return inner_.readFailed(); }

  private:
    ByteSource& inner_;
    std::uint8_t first_[8] = {};
    std::size_t held_ = 0;
    std::size_t given_ = 0;
};

}  // namespace

bool namesRawSamples(const std::string& path) {
    return endsWithIgnoringCase(path, ".raw") || endsWithIgnoringCase(path, ".r16");
}

bool readHeightfield(HeightfieldImage& image, ByteSource& source, const std::string& name,
                     const std::optional<RawLayout>& raw, MessageSink& messages,
                     HeightfieldFormat* format) {
    HeightfieldFormat unused;
    HeightfieldFormat& chosen = format ? *format : unused;
    if (raw) {
        chosen = HeightfieldFormat::Raw;
        return readRaw(image, source, *raw, messages);
    }
    PeekedSource peeked(source);
    if (hasPngSignature(peeked.first(), peeked.held()) || endsWithIgnoringCase(name, ".png")) {
        chosen = HeightfieldFormat::Png;
        return readPng(image, peeked, messages);
    }
    chosen = HeightfieldFormat::Targa;
    return readTarga(image, peeked, messages);
}

bool loadHeightfield(HeightfieldImage& image, ByteSource* source, MessageSink& messages) {
    if (source == nullptr) {
        messages.showMessage("Can't open file.");
        image.loaded = false;
        return false;
    }
    return readTarga(image, *source, messages);
}

bool loadHeightfieldFile(HeightfieldImage& image, const char* path, MessageSink& messages) {
    FileSource file(path);
    return loadHeightfield(image, file.isOpen() ? &file : nullptr, messages);
}

}  // namespace morvane
