#include "model/formats/PngReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/formats/PngChunks.h"
#include "model/formats/PngRows.h"
#include "model/formats/ReaderSupport.h"

namespace morvane {
namespace {

using formats::messageText;
using formats::refuse;
using png::ChunkReader;
using png::corrupted;
using png::Header;
using png::Problem;

using png::kLeadBytes;  // the signature and the image header chunk
using png::kSignature;
using png::readU32;

// Compressed data hardly ever outgrows what it inflates to; a little room is left for
// encoders that store rather than compress. More than that is not a picture of this size,
// and refusing it at the chunk's length keeps a corrupt length from being read through.
std::uint64_t compressedLimit(std::uint64_t inflated) {
    return inflated + inflated / 64 + 65536;
}

std::string pictureSize(const Header& header) {
    return messageText("%u x %u pixels", header.width, header.height);
}

// The image data chunks' contents, inflated by zlib (which checks the Adler-32) to
// exactly what the header says and no further, so that data which would inflate to more
// costs no memory for it.
class ImageData : public png::FilteredBytes {
  public:
    ImageData(ChunkReader& chunks, Problem& problem, const Header& header)
        : chunks_(chunks),
          problem_(problem),
          header_(header),
          inflatedBytes_(header.inflatedBytes()),
          compressedLimit_(compressedLimit(inflatedBytes_)) {}
    ~ImageData() override {
        if (started_) inflateEnd(&stream_);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // With the first image data chunk begun.
    bool start() {
        if (!countCompressed()) return false;
        if (inflateInit(&stream_) != Z_OK) return outOfMemory();
        started_ = true;
        return true;
    }

    bool take(std::uint8_t* to, std::size_t count) override {
        if (ended_) return problem_.set(dataEnds());
        stream_.next_out = to;
        stream_.avail_out = uInt(count);
        while (stream_.avail_out > 0) {
            if (!inflateSome()) return false;
            if (ended_ && stream_.avail_out > 0) return problem_.set(dataEnds());
        }
        return true;
    }

    // After the last row: the compressed stream must end here, with nothing after it.
    bool finish() {
        std::uint8_t beyond = 0;
        stream_.next_out = &beyond;
        stream_.avail_out = 1;
        while (!ended_ && stream_.avail_out > 0) {
            if (!inflateSome()) return false;
        }
        if (stream_.avail_out == 0) {
            return problem_.set(corrupted(messageText(
                "the image data inflates to more than the %llu bytes that %s need",
                static_cast<unsigned long long>(inflatedBytes_), pictureSize(header_).c_str())));
        }
        if (stream_.avail_in > 0 || chunks_.left() > 0) {
            return problem_.set(corrupted("the image data goes on after its compressed stream"));
        }
        return chunks_.end();
    }

    // Ends the chunk being read, so that its CRC is checked: when it fails, it is the
    // reason for whatever else went wrong.
    void settle() {
        if (chunks_.open()) chunks_.end();
    }

  private:
    bool inflateSome() {
        if (stream_.avail_in == 0 && !refill()) return false;
        const uInt room = stream_.avail_out;
        const int result = inflate(&stream_, Z_NO_FLUSH);
        inflated_ += room - stream_.avail_out;
        if (result == Z_STREAM_END) {
            ended_ = true;
            return true;
        }
        if (result == Z_OK || result == Z_BUF_ERROR) return true;
        if (result == Z_MEM_ERROR) return outOfMemory();
        if (result == Z_NEED_DICT) {
            return problem_.set(corrupted("the compressed image data asks for a dictionary"));
        }
        const std::string reason = stream_.msg != nullptr ? stream_.msg : "unknown";
        // zlib's words for a stream whose Adler-32 differs from what it inflated to.
        if (reason == "incorrect data check") {
            return problem_.set(corrupted("the image data's Adler-32 checksum doesn't match"));
        }
        return problem_.set(corrupted("the compressed image data is broken (" + reason + ")"));
    }

    // More compressed bytes, from this chunk or the next image data chunk.
    bool refill() {
        while (chunks_.left() == 0) {
            if (!chunks_.end() || !chunks_.begin()) return false;
            if (!chunks_.is(png::kImageData)) {
                return problem_.set(inflated_ < inflatedBytes_
                                        ? dataEnds()
                                        : corrupted("the compressed image data stops before "
                                                    "its checksum"));
            }
            if (!countCompressed()) return false;
        }
        const std::size_t count = std::min<std::size_t>(chunks_.left(), input_.size());
        if (!chunks_.read(input_.data(), count)) return false;
        stream_.next_in = input_.data();
        stream_.avail_in = uInt(count);
        return true;
    }

    bool countCompressed() {
        compressed_ += chunks_.length();
        if (compressed_ <= compressedLimit_) return true;
        return problem_.set(
            corrupted("its image data is longer than " + pictureSize(header_) + " can need"));
    }

    std::string dataEnds() const {
        return corrupted(messageText(
            "the image data ends after %llu of the %llu bytes that %s need",
            static_cast<unsigned long long>(inflated_),
            static_cast<unsigned long long>(inflatedBytes_), pictureSize(header_).c_str()));
    }

    bool outOfMemory() {
        return problem_.set(messageText("Out of memory.\n\nDecoding a %u x %u PNG image failed.",
                                        header_.width, header_.height));
    }

    ChunkReader& chunks_;
    Problem& problem_;
    const Header& header_;
    const std::uint64_t inflatedBytes_;  // every row with its filter-type byte
    const std::uint64_t compressedLimit_;
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;  // the compressed stream has ended, its checksum checked
    std::uint64_t inflated_ = 0;
    std::uint64_t compressed_ = 0;
    std::vector<std::uint8_t> input_ = std::vector<std::uint8_t>(65536);
};

// The signature and the image header, whose CRC is checked here. Empty when both are
// whole and right.
std::string leadProblem(const std::uint8_t* lead, std::size_t got) {
    if (got == 0) return formats::kEmptyFile;
    if (!hasPngSignature(lead, got)) {
        return "Not a PNG image.\n\nThe file doesn't begin with the PNG signature.";
    }
    if (got < kLeadBytes) return "File truncated.\n\nThe PNG file ends inside its image header.";
    const std::uint8_t* chunk = lead + sizeof kSignature;
    const std::uint8_t* type = chunk + 4;
    const std::uint8_t* data = chunk + png::kChunkLeadBytes;
    if (readU32(chunk) != png::kHeaderBytes || std::memcmp(type, png::kImageHeader, 4) != 0) {
        return corrupted("it doesn't begin with an image header");
    }
    if (png::chunkCrc(type, 4 + png::kHeaderBytes) != readU32(data + png::kHeaderBytes)) {
        return corrupted("the CRC of chunk IHDR doesn't match its data");
    }
    return png::headerProblem(png::parseHeader(data));
}

bool readPalette(ChunkReader& chunks, Problem& problem, png::Palette& palette) {
    const std::uint32_t length = chunks.length();
    if (length == 0 || length > 768 || length % 3 != 0) {
        return problem.set(corrupted(
            messageText("the palette has %u bytes, not 1 to 256 entries of 3 bytes", length)));
    }
    std::uint8_t entries[768];
    if (!chunks.read(entries, length) || !chunks.end()) return false;
    palette.entries = length / 3;
    for (unsigned i = 0; i < palette.entries; ++i) {
        const std::uint8_t* rgb = entries + 3 * i;
        palette.grey[i] = rgb[0];
        palette.isGrey[i] = rgb[0] == rgb[1] && rgb[1] == rgb[2];
    }
    return true;
}

// What any chunk but image data may be, before or after it. `seen` is whether the image
// data has come.
bool otherChunk(ChunkReader& chunks, Problem& problem, png::Palette& palette, bool seen) {
    if (chunks.is(png::kImageHeader)) return problem.set(corrupted("it has a second image header"));
    if (chunks.is(png::kPalette) && !seen && palette.entries == 0) {
        return readPalette(chunks, problem, palette);
    }
    if (chunks.critical() && !chunks.is(png::kPalette)) {
        return problem.set(
            corrupted(std::string("chunk ") + chunks.type() + " is unknown and can't be skipped"));
    }
    return chunks.end();
}

// The chunks up to the first image data chunk, which is left begun.
bool readToImageData(ChunkReader& chunks, Problem& problem, const Header& header,
                     png::Palette& palette) {
    while (chunks.begin()) {
        if (chunks.is(png::kImageData)) {
            if (header.palette() && palette.entries == 0) {
                return problem.set(corrupted("the palette picture has no palette"));
            }
            return true;
        }
        if (chunks.is(png::kImageEnd)) {
            return problem.set(corrupted("it ends before its image data"));
        }
        if (!otherChunk(chunks, problem, palette, false)) return false;
    }
    return false;
}

// The chunks after the image data, up to and including the end chunk.
bool readToEnd(ChunkReader& chunks, Problem& problem, png::Palette& palette) {
    while (chunks.begin()) {
        if (chunks.is(png::kImageEnd)) return chunks.end();
        if (chunks.is(png::kImageData)) {
            if (chunks.length() > 0) {
                return problem.set(corrupted("the image data goes on after its compressed stream"));
            }
            if (!chunks.end()) return false;
            continue;
        }
        if (!otherChunk(chunks, problem, palette, true)) return false;
    }
    return false;
}

bool decodeImage(ChunkReader& chunks, Problem& problem, const Header& header,
                 const png::Palette& palette, std::uint8_t* store) {
    ImageData data(chunks, problem, header);
    if (data.start() && png::decodeRows(header, palette, data, store, problem) && data.finish()) {
        return true;
    }
    data.settle();
    return false;
}

bool readLead(ByteSource& source, std::uint8_t* lead, std::size_t& got) {
    got = 0;
    while (got < kLeadBytes) {
        const std::size_t step = source.read(lead + got, kLeadBytes - got);
        got += step;
        if (step == 0 || source.readFailed()) break;
    }
    return !source.readFailed();
}

}  // namespace

bool hasPngSignature(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

bool readPng(HeightfieldImage& image, ByteSource& source, MessageSink& messages) {
    std::uint8_t lead[kLeadBytes];
    std::size_t got = 0;
    if (!readLead(source, lead, got)) {
        return refuse(image, messages,
                      messageText("File corrupted.\n\n%llu bytes read.",
                                  static_cast<unsigned long long>(got)));
    }
    const std::string problem = leadProblem(lead, got);
    if (!problem.empty()) return refuse(image, messages, problem);
    const Header header = png::parseHeader(lead + 16);
    const std::int32_t sampleBytes = header.depth == 16 ? 2 : 1;
    if (!formats::checkPictureSize(image, header.width, header.height, sampleBytes, messages)) {
        return false;
    }
    std::uint8_t* store =
        formats::reserveSamples(image, header.width, header.height, sampleBytes, messages);
    if (store == nullptr) return false;
    Problem found;
    ChunkReader chunks(source, found, kLeadBytes);
    png::Palette palette;
    if (!readToImageData(chunks, found, header, palette) ||
        !decodeImage(chunks, found, header, palette, store) || !readToEnd(chunks, found, palette)) {
        return refuse(image, messages, found.text());
    }
    return formats::finishLoad(image, header.width, header.height, sampleBytes,
                               sampleBytes == 2 ? 65535 : 255);
}

}  // namespace morvane
