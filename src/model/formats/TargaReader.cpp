#include "model/formats/TargaReader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "model/formats/ReaderSupport.h"

namespace morvane {
namespace {

using formats::messageText;
using formats::refuse;

constexpr std::size_t kHeaderSize = 18;
constexpr unsigned kTopDown = 0x20;
constexpr unsigned kRightToLeft = 0x10;
constexpr unsigned kInterleaving = 0xC0;

struct TargaHeader {
    unsigned idLength = 0;
    unsigned colourMapType = 0;
    unsigned imageType = 0;
    unsigned mapLength = 0;
    unsigned mapEntryBits = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    unsigned depth = 0;
    unsigned descriptor = 0;

    // The header, the image ID and the colour map: what comes before the pixels.
    std::uint64_t prefixBytes() const {
        const std::uint64_t map =
            colourMapType == 1 ? std::uint64_t{mapLength} * ((mapEntryBits + 7) / 8) : 0;
        return kHeaderSize + idLength + map;
    }
    bool runLength() const { return imageType == 9 || imageType == 11; }
    std::uint64_t pixels() const { return std::uint64_t(width) * std::uint64_t(height); }
};

unsigned readU16(const std::uint8_t* bytes) {
    return unsigned(bytes[0]) | (unsigned(bytes[1]) << 8);
}

TargaHeader parseHeader(const std::uint8_t* bytes) {
    TargaHeader header;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.mapLength = readU16(bytes + 5);
    header.mapEntryBits = bytes[7];
    header.width = std::int32_t(readU16(bytes + 12));
    header.height = std::int32_t(readU16(bytes + 14));
    header.depth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

// Reads the source a chunk at a time, kTargaChunkBytes each: a picture a fixed store holds
// comes in one go.
class ChunkReader {
  public:
    ChunkReader(ByteSource& source, std::uint8_t* chunk, std::size_t size)
        : source_(source), chunk_(chunk), size_(size) {}

    // Copies up to `count` bytes, fewer only at the end of the data or after an error.
    std::uint64_t copy(std::uint8_t* to, std::uint64_t count) {
        std::uint64_t done = 0;
        while (done < count && available()) {
            const std::size_t step = std::size_t(std::min<std::uint64_t>(count - done, end_ - at_));
            if (to != nullptr) std::copy(chunk_ + at_, chunk_ + at_ + step, to + done);
            at_ += step;
            done += step;
        }
        return done;
    }
    std::uint64_t skip(std::uint64_t count) { return copy(nullptr, count); }
    // The next byte, or -1 at the end of the data or after an error.
    int next() { return available() ? chunk_[at_++] : -1; }

    // Whether a byte is left to take; reads the next chunk when this one is used up.
    // After a read error nothing is, not even what that read brought.
    bool available() {
        if (failed_) return false;
        if (at_ < end_) return true;
        if (ended_) return false;
        end_ = source_.read(chunk_, size_);
        at_ = 0;
        bytesRead_ += end_;
        failed_ = source_.readFailed();
        ended_ = end_ < size_;
        return at_ < end_ && !failed_;
    }
    bool failed() const { return failed_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

  private:
    ByteSource& source_;
    std::uint8_t* chunk_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::uint64_t bytesRead_ = 0;
    bool failed_ = false;
    bool ended_ = false;
};

bool corrupted(HeightfieldImage& image, MessageSink& messages, const ChunkReader& reader) {
    return refuse(image, messages,
                  messageText("File corrupted.\n\n%llu bytes read.",
                              static_cast<unsigned long long>(reader.bytesRead())));
}

// Reads one part of what comes before the pixels; empty when all of it came.
std::string readPart(ChunkReader& reader, std::uint8_t* to, std::uint64_t size, const char* part) {
    const std::uint64_t got = to != nullptr ? reader.copy(to, size) : reader.skip(size);
    if (got == size || reader.failed()) return {};
    return messageText("The file ends inside the %s after %llu of %llu bytes.", part,
                       static_cast<unsigned long long>(got), static_cast<unsigned long long>(size));
}

// The header, the image ID and the colour map; empty when all came without a read error.
std::string prefixProblem(ChunkReader& reader, TargaHeader& header) {
    if (!reader.available() && !reader.failed()) return formats::kEmptyFile;
    std::uint8_t bytes[kHeaderSize];
    std::string problem = readPart(reader, bytes, kHeaderSize, "header");
    if (!problem.empty() || reader.failed()) return problem;
    header = parseHeader(bytes);
    problem = readPart(reader, nullptr, header.idLength, "image ID");
    if (!problem.empty() || reader.failed()) return problem;
    return readPart(reader, nullptr, header.prefixBytes() - kHeaderSize - header.idLength,
                    "colour map");
}

const char* typeName(unsigned type) {
    switch (type) {
        case 0:
            return "no image data";
        case 2:
            return "true colour";
        case 10:
            return "run-length true colour";
        case 32:
        case 33:
            return "compressed colour-mapped";
        default:
            return "unknown";
    }
}

// Everything but one 8-bit value per pixel, stored plainly or in runs, is refused.
std::string formProblem(const TargaHeader& h) {
    const char* const resave = "\n\nSave the heightfield as 8-bit greyscale or colour-mapped.";
    if (h.imageType != 1 && h.imageType != 3 && !h.runLength()) {
        return messageText("Image type %u (%s) can't be used.%s", h.imageType,
                           typeName(h.imageType), resave);
    }
    if (h.colourMapType > 1) {
        return messageText("Colour-map type %u can't be used.%s", h.colourMapType, resave);
    }
    const unsigned bits = h.mapEntryBits;
    if (h.colourMapType == 1 && bits != 15 && bits != 16 && bits != 24 && bits != 32) {
        return messageText(
            "Colour-map entry size %u can't be used.\n\nEntries of 15, 16, 24 or "
            "32 bits are read.",
            bits);
    }
    if ((h.descriptor & kInterleaving) != 0) {
        return messageText("Image descriptor %u can't be used.\n\nInterleaved rows are not read.",
                           h.descriptor);
    }
    return {};
}

bool readPlainPixels(HeightfieldImage& image, MessageSink& messages, ChunkReader& reader,
                     const TargaHeader& header, std::uint8_t* store) {
    const std::uint64_t got = reader.copy(store, header.pixels());
    if (reader.failed()) return corrupted(image, messages, reader);
    if (got == header.pixels()) return true;
    return refuse(
        image, messages,
        messageText("File truncated.\n\n%d x %d pixels need %llu bytes; %llu bytes read.",
                    int(header.width), int(header.height),
                    static_cast<unsigned long long>(header.prefixBytes() + header.pixels()),
                    static_cast<unsigned long long>(reader.bytesRead())));
}

// Packets: a byte n, then either one value for n % 128 + 1 pixels (n >= 128) or that
// many values. A packet may run on into the next row, never past the last pixel.
bool readRunLengthPixels(HeightfieldImage& image, MessageSink& messages, ChunkReader& reader,
                         const TargaHeader& header, std::uint8_t* store) {
    const std::uint64_t pixels = header.pixels();
    std::uint64_t at = 0;
    for (int packet; at < pixels && (packet = reader.next()) >= 0;) {
        const std::uint64_t count = std::uint64_t(packet & 0x7F) + 1;
        if (count > pixels - at) {
            return refuse(image, messages,
                          messageText("File corrupted.\n\nA run-length packet reaches past the "
                                      "last of %d x %d pixels.",
                                      int(header.width), int(header.height)));
        }
        if (packet < 0x80) {
            const std::uint64_t got = reader.copy(store + at, count);
            at += got;
            if (got < count) break;
            continue;
        }
        const int value = reader.next();
        if (value < 0) break;
        std::fill(store + at, store + at + count, std::uint8_t(value));
        at += count;
    }
    if (reader.failed()) return corrupted(image, messages, reader);
    if (at == pixels) return true;
    return refuse(
        image, messages,
        messageText("File truncated.\n\nThe run-length data ends after %llu of %d x %d "
                    "pixels; %llu bytes read.",
                    static_cast<unsigned long long>(at), int(header.width), int(header.height),
                    static_cast<unsigned long long>(reader.bytesRead())));
}

// Puts the picture's top row first and its left column first, whatever the file's order.
void orient(std::uint8_t* store, const TargaHeader& header) {
    const std::size_t width = std::size_t(header.width);
    const std::size_t height = std::size_t(header.height);
    if ((header.descriptor & kTopDown) == 0) {
        for (std::size_t row = 0; row < height / 2; ++row) {
            std::swap_ranges(store + row * width, store + (row + 1) * width,
                             store + (height - 1 - row) * width);
        }
    }
    if ((header.descriptor & kRightToLeft) != 0) {
        for (std::size_t row = 0; row < height; ++row) {
            std::reverse(store + row * width, store + (row + 1) * width);
        }
    }
}

bool readPixels(HeightfieldImage& image, MessageSink& messages, ChunkReader& reader,
                const TargaHeader& header) {
    if (!formats::checkPictureSize(image, header.width, header.height, 1, messages)) return false;
    std::uint8_t* store = formats::reserveSamples(image, header.width, header.height, 1, messages);
    if (store == nullptr) return false;
    const bool read = header.runLength()
                          ? readRunLengthPixels(image, messages, reader, header, store)
                          : readPlainPixels(image, messages, reader, header, store);
    if (!read) return false;
    orient(store, header);
    return formats::finishLoad(image, header.width, header.height, 1, 255);
}

}  // namespace

bool readTarga(HeightfieldImage& image, ByteSource& source, MessageSink& messages) {
    std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[kTargaChunkBytes]);
    if (chunk == nullptr) return refuse(image, messages, "Memory Allocation Error");
    ChunkReader reader(source, chunk.get(), kTargaChunkBytes);
    TargaHeader header;
    const std::string cut = prefixProblem(reader, header);
    if (reader.failed()) return corrupted(image, messages, reader);
    if (!cut.empty()) return refuse(image, messages, cut);
    // The size is kept even when the depth is refused, as the dialog always did.
    image.width = header.width;
    image.height = header.height;
    if (header.depth != 8) {
        return refuse(image, messages,
                      messageText("Color depth must be 8 bits/pixel.\n\nImage has %u bits/pixel.",
                                  header.depth));
    }
    const std::string problem = formProblem(header);
    if (!problem.empty()) return refuse(image, messages, problem);
    return readPixels(image, messages, reader, header);
}

}  // namespace morvane
