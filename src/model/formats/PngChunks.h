// A PNG file's structure: its image header and the rules it must keep, and the chunks
// that follow, read one after another with each chunk's CRC checked at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/HeightfieldImage.h"

namespace morvane::png {

// A file's layout: the signature, then chunks, each its data's length (a 4-byte number,
// as every number of the format, most significant byte first), its type, its data and the
// CRC of type and data. The first chunk is the image header; its data holds the fields of
// Header at the offsets below.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkLeadBytes = 8;  // the length and the type
constexpr std::size_t kCrcBytes = 4;
constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kLeadBytes = sizeof kSignature + kChunkLeadBytes + kHeaderBytes + kCrcBytes;

// The critical chunks' types.
constexpr char kImageHeader[] = "IHDR";
constexpr char kPalette[] = "PLTE";
constexpr char kImageData[] = "IDAT";
constexpr char kImageEnd[] = "IEND";

// Where the image header's fields lie in its data: width and height 4 bytes each, the
// others a byte each.
constexpr std::size_t kWidthAt = 0;
constexpr std::size_t kHeightAt = 4;
constexpr std::size_t kDepthAt = 8;
constexpr std::size_t kColourTypeAt = 9;
constexpr std::size_t kCompressionAt = 10;
constexpr std::size_t kFilterAt = 11;
constexpr std::size_t kInterlaceAt = 12;

inline std::uint32_t readU32(const std::uint8_t* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// The CRC a chunk ends with: zlib's CRC-32 of its type and data, which may come in
// pieces, each continuing the CRC of the pieces before it (0 before the first).
std::uint32_t chunkCrc(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);

// "PNG file corrupted: WHAT.", the one form in which a broken file is refused.
std::string corrupted(const std::string& what);

// The first problem met while reading; later ones are consequences and are not kept.
class Problem {
  public:
    // Keeps `text` unless a problem is already held; returns false, for `return set(...)`.
    bool set(const std::string& text);
    // Keeps `text` in place of what is held: a chunk whose CRC fails explains whatever
    // went wrong in reading its data.
    bool supersede(const std::string& text);
    bool held() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned depth = 0;
    unsigned colourType = 0;
    unsigned compression = 0;
    unsigned filter = 0;
    unsigned interlace = 0;

    unsigned channels() const;
    bool palette() const { return colourType == 3; }
    bool colour() const { return colourType == 2 || colourType == 6; }
    bool interlaced() const { return interlace == 1; }
    // What a filter looks back by: a whole pixel, or one byte below 8 bits a pixel.
    unsigned filterStep() const;
    // The bytes of a row of `pixels` pixels, its filter-type byte not counted.
    std::uint64_t rowBytes(std::uint64_t pixels) const;
    // Everything the image data inflates to: every row (of every interlace pass) with its
    // filter-type byte.
    std::uint64_t inflatedBytes() const;
};

// Pixels (x0 + i * dx, y0 + j * dy) of the picture, stored as a picture of their own.
struct Pass {
    std::uint32_t x0 = 0, y0 = 0, dx = 1, dy = 1;
    std::uint32_t width = 0, height = 0;
};

// The passes that hold pixels: the whole picture, or up to seven when it is interlaced.
std::vector<Pass> passesOf(const Header& header);

Header parseHeader(const std::uint8_t* bytes);

// Empty when the header keeps the format's rules: the colour types and the bit depths
// each allows, and the only compression, filter and interlace methods there are.
std::string headerProblem(const Header& header);

// Reads chunk after chunk from `source`, which is past the signature. A chunk's data is
// checked against its CRC when the chunk is ended.
class ChunkReader {
  public:
    ChunkReader(ByteSource& source, Problem& problem, std::uint64_t bytesBefore);

    // Reads the next chunk's length and type. False, with the problem set, at the end of
    // the data, after a read error, or for a length or a type the format does not allow.
    bool begin();
    bool is(const char* type) const;
    // Its type's first letter is upper case: a reader must know the chunk to read the file.
    bool critical() const;
    const char* type() const { return type_; }
    std::uint32_t length() const { return length_; }
    std::uint32_t left() const { return left_; }

    // Reads `count` bytes of the current chunk's data, no more than are left.
    bool read(std::uint8_t* to, std::size_t count);
    // Reads what is left of the chunk's data, then its CRC, and compares.
    bool end();
    // Between begin() and the reading of the chunk's CRC.
    bool open() const { return open_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

  private:
    bool readExactly(std::uint8_t* to, std::size_t count);

    ByteSource& source_;
    Problem& problem_;
    std::uint64_t bytesRead_;
    char type_[5] = {};
    std::uint32_t length_ = 0;
    std::uint32_t left_ = 0;
    std::uint32_t crc_ = 0;
    bool open_ = false;
};

}  // namespace morvane::png
