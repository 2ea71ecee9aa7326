#include "model/formats/PngChunks.h"

#include <zlib.h>

#include <cstring>

#include "model/formats/ReaderSupport.h"

namespace morvane::png {
namespace {

using formats::messageText;

// A chunk may be no longer than this, so that lengths fit a signed 32-bit number.
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bit depths each colour type allows, one bit per depth (bit d for depth d).
unsigned allowedDepths(unsigned colourType) {
    switch (colourType) {
        case 0:
            return (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8) | (1u << 16);
        case 3:
            return (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8);
        case 2:
        case 4:
        case 6:
            return (1u << 8) | (1u << 16);
        default:
            return 0;
    }
}

// Adam7: where each pass's pixels start and how far apart they lie.
constexpr std::uint32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint32_t passSide(std::uint32_t side, std::uint32_t start, std::uint32_t step) {
    return side > start ? (side - start + step - 1) / step : 0;
}

}  // namespace

std::uint32_t chunkCrc(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
    // zlib takes at most an unsigned int's worth at a time.
    constexpr std::size_t kPiece = 1u << 30;
    unsigned long value = crc;
    for (; count > kPiece; count -= kPiece, bytes += kPiece) {
        value = crc32(value, bytes, uInt(kPiece));
    }
    return std::uint32_t(crc32(value, bytes, uInt(count)));
}

std::string corrupted(const std::string& what) {
    return "PNG file corrupted: " + what + ".";
}

bool Problem::set(const std::string& text) {
    if (text_.empty()) text_ = text;
    return false;
}

bool Problem::supersede(const std::string& text) {
    text_ = text;
    return false;
}

unsigned Header::channels() const {
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    return colourType < 7 ? kChannels[colourType] : 0;
}

unsigned Header::filterStep() const {
    const unsigned bits = channels() * depth;
    return bits < 8 ? 1 : bits / 8;
}

std::uint64_t Header::rowBytes(std::uint64_t pixels) const {
    return (pixels * channels() * depth + 7) / 8;
}

std::uint64_t Header::inflatedBytes() const {
    std::uint64_t bytes = 0;
    for (const Pass& pass : passesOf(*this)) bytes += pass.height * (1 + rowBytes(pass.width));
    return bytes;
}

Header parseHeader(const std::uint8_t* bytes) {
    Header header;
    header.width = readU32(bytes + kWidthAt);
    header.height = readU32(bytes + kHeightAt);
    header.depth = bytes[kDepthAt];
    header.colourType = bytes[kColourTypeAt];
    header.compression = bytes[kCompressionAt];
    header.filter = bytes[kFilterAt];
    header.interlace = bytes[kInterlaceAt];
    return header;
}

std::string headerProblem(const Header& h) {
    if (allowedDepths(h.colourType) == 0) {
        return corrupted(messageText("colour type %u doesn't exist", h.colourType));
    }
    if (h.depth > 16 || (allowedDepths(h.colourType) & (1u << h.depth)) == 0) {
        return corrupted(
            messageText("colour type %u can't have a bit depth of %u", h.colourType, h.depth));
    }
    if (h.compression != 0) {
        return corrupted(messageText("compression method %u doesn't exist", h.compression));
    }
    if (h.filter != 0) return corrupted(messageText("filter method %u doesn't exist", h.filter));
    if (h.interlace > 1) {
        return corrupted(messageText("interlace method %u doesn't exist", h.interlace));
    }
    return {};
}

std::vector<Pass> passesOf(const Header& header) {
    std::vector<Pass> passes;
    if (!header.interlaced()) {
        passes.push_back({0, 0, 1, 1, header.width, header.height});
        return passes;
    }
    for (const auto& adam7 : kAdam7) {
        Pass pass{adam7[0], adam7[1], adam7[2], adam7[3], 0, 0};
        pass.width = passSide(header.width, pass.x0, pass.dx);
        pass.height = passSide(header.height, pass.y0, pass.dy);
        // A pass without pixels has no rows in the data, not even filter-type bytes.
        if (pass.width > 0 && pass.height > 0) passes.push_back(pass);
    }
    return passes;
}

ChunkReader::ChunkReader(ByteSource& source, Problem& problem, std::uint64_t bytesBefore)
    : source_(source), problem_(problem), bytesRead_(bytesBefore) {}

bool ChunkReader::readExactly(std::uint8_t* to, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = source_.read(to + done, count - done);
        done += got;
        bytesRead_ += got;
        if (source_.readFailed()) {
            return problem_.set(messageText("File corrupted.\n\n%llu bytes read.",
                                            static_cast<unsigned long long>(bytesRead_)));
        }
        if (got == 0) {
            return problem_.set(
                messageText("File truncated.\n\nThe PNG data ends after %llu bytes.",
                            static_cast<unsigned long long>(bytesRead_)));
        }
    }
    return true;
}

bool ChunkReader::begin() {
    std::uint8_t bytes[kChunkLeadBytes];
    if (!readExactly(bytes, sizeof bytes)) return false;
    length_ = left_ = readU32(bytes);
    if (length_ > kLongestChunk) {
        return problem_.set(corrupted("a chunk is longer than 2147483647 bytes"));
    }
    std::memcpy(type_, bytes + 4, 4);
    if (!isLetter(type_[0]) || !isLetter(type_[1]) || !isLetter(type_[2]) || !isLetter(type_[3])) {
        return problem_.set(corrupted("a chunk's type is not four letters"));
    }
    crc_ = chunkCrc(bytes + 4, 4);
    open_ = true;
    return true;
}

bool ChunkReader::is(const char* type) const {
    return std::memcmp(type_, type, 4) == 0;
}

bool ChunkReader::critical() const {
    return type_[0] >= 'A' && type_[0] <= 'Z';
}

bool ChunkReader::read(std::uint8_t* to, std::size_t count) {
    if (count > left_) return problem_.set(corrupted("a chunk is shorter than its contents need"));
    if (!readExactly(to, count)) return false;
    left_ -= std::uint32_t(count);
    crc_ = chunkCrc(to, count, crc_);
    return true;
}

bool ChunkReader::end() {
    std::uint8_t scratch[4096];
    while (left_ > 0) {
        if (!read(scratch, left_ < sizeof scratch ? left_ : sizeof scratch)) return false;
    }
    open_ = false;
    std::uint8_t stored[kCrcBytes];
    if (!readExactly(stored, sizeof stored)) return false;
    if (readU32(stored) != crc_) {
        return problem_.supersede(
            corrupted(std::string("the CRC of chunk ") + type_ + " doesn't match its data"));
    }
    return true;
}

}  // namespace morvane::png
