// PNG files put together chunk by chunk, for the files libpng would refuse to write:
// forbidden bit depths, broken checksums, image data that inflates to too much or too
// little, palettes shorter than their indexes. The layout (signature, chunk types, the
// image header's fields, the CRC) is the reader's own, from model/formats/PngChunks.h;
// what is put in it is anything a test asks for. The image data is deflated by zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "model/formats/PngChunks.h"

namespace morvane::testing {

using Bytes = std::vector<std::uint8_t>;

inline void appendU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
}

// Length, type, data and the CRC of type and data. Any four bytes make a type.
inline Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes chunk;
    appendU32(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    appendU32(chunk, png::chunkCrc(chunk.data() + 4, 4 + data.size()));
    return chunk;
}

// An image header's fields, any values at all (the reader's rules are not kept), by
// default those of a 1 x 1 8-bit grey picture.
struct PngLayout : png::Header {
    PngLayout(std::uint32_t wide = 1, std::uint32_t high = 1, unsigned bitDepth = 8,
              unsigned type = 0, unsigned compressionMethod = 0, unsigned filterMethod = 0,
              unsigned interlaceMethod = 0)
        : png::Header{
              wide, high, bitDepth, type, compressionMethod, filterMethod, interlaceMethod,
          } {}
};

inline Bytes headerChunk(const PngLayout& layout) {
    Bytes data(png::kHeaderBytes, 0);
    const auto putU32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) data[at + i] = std::uint8_t(value >> (24 - 8 * i));
    };
    putU32(png::kWidthAt, layout.width);
    putU32(png::kHeightAt, layout.height);
    data[png::kDepthAt] = std::uint8_t(layout.depth);
    data[png::kColourTypeAt] = std::uint8_t(layout.colourType);
    data[png::kCompressionAt] = std::uint8_t(layout.compression);
    data[png::kFilterAt] = std::uint8_t(layout.filter);
    data[png::kInterlaceAt] = std::uint8_t(layout.interlace);
    return pngChunk(png::kImageHeader, data);
}

// The zlib stream of `bytes` followed by `zeros` zero bytes, deflated a piece at a time so
// that even gigabytes of zeros cost little memory.
inline Bytes zlibStream(const Bytes& bytes, std::uint64_t zeros = 0) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    Bytes out;
    std::vector<std::uint8_t> buffer(1 << 16);
    const Bytes zeroPiece(1 << 20, 0);
    const auto pump = [&](const std::uint8_t* data, std::size_t size, int flush) {
        stream.next_in = const_cast<std::uint8_t*>(data);
        stream.avail_in = uInt(size);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, flush);
            out.insert(out.end(), buffer.data(),
                       buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    pump(bytes.data(), bytes.size(), Z_NO_FLUSH);
    for (std::uint64_t left = zeros; left > 0;) {
        const std::size_t piece = std::size_t(left < zeroPiece.size() ? left : zeroPiece.size());
        pump(zeroPiece.data(), piece, Z_NO_FLUSH);
        left -= piece;
    }
    pump(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// Signature, header, the chunks given (PLTE, IDAT, ...), end chunk.
inline Bytes pngFile(const PngLayout& layout, const std::vector<Bytes>& chunks) {
    Bytes file(std::begin(png::kSignature), std::end(png::kSignature));
    const Bytes header = headerChunk(layout);
    file.insert(file.end(), header.begin(), header.end());
    for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    const Bytes end = pngChunk(png::kImageEnd, {});
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

// A file whose filtered rows (each with its filter-type byte) are `rows`, in one IDAT.
inline Bytes pngOfRows(const PngLayout& layout, const Bytes& rows,
                       const std::vector<Bytes>& before = {}) {
    std::vector<Bytes> chunks = before;
    chunks.push_back(pngChunk(png::kImageData, zlibStream(rows)));
    return pngFile(layout, chunks);
}

// A PLTE chunk of grey entries 0, 1, 2, ... (`count` of them).
inline Bytes greyPalette(unsigned count) {
    Bytes entries;
    for (unsigned i = 0; i < count; ++i) entries.insert(entries.end(), 3, std::uint8_t(i));
    return pngChunk(png::kPalette, entries);
}

// The offset of the first chunk after the image header, and of that chunk's data.
constexpr std::size_t kFirstChunk = png::kLeadBytes;
constexpr std::size_t kFirstChunkData = kFirstChunk + png::kChunkLeadBytes;

// Every chunk's CRC made right again after its bytes were changed, as far as the chunks'
// lengths lead through the file.
inline Bytes withCrcsFixed(Bytes bytes) {
    constexpr std::size_t kFraming = png::kChunkLeadBytes + png::kCrcBytes;
    for (std::size_t at = sizeof png::kSignature; at + kFraming <= bytes.size();) {
        const std::uint32_t length = png::readU32(bytes.data() + at);
        if (length > bytes.size() - at - kFraming) break;
        const std::size_t crcAt = at + png::kChunkLeadBytes + length;
        Bytes stored;
        appendU32(stored, png::chunkCrc(bytes.data() + at + 4, 4 + std::size_t(length)));
        std::memcpy(bytes.data() + crcAt, stored.data(), png::kCrcBytes);
        at = crcAt + png::kCrcBytes;
    }
    return bytes;
}

}  // namespace morvane::testing
