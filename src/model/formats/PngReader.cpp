#include "model/formats/PngReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/formats/ReaderSupport.h"

// File-local and PNG only, so that programs linking the core may carry their own copy
// of the decoder. Its memory comes from malloc, which lets the reader shrink a block.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MALLOC(size) std::malloc(size)
#define STBI_REALLOC(block, size) std::realloc(block, size)
#define STBI_FREE(block) std::free(block)
#include <stb/stb_image.h>

namespace morvane {
namespace {

using formats::messageText;
using formats::refuse;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kLeadBytes = 33;  // the signature and the image header chunk

std::uint32_t readU32(const std::uint8_t* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned depth = 0;
    unsigned colourType = 0;

    // The filtered rows the compressed data must inflate to; palette rows hold indexes.
    std::uint64_t rowBytes() const {
        static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        const unsigned channels = colourType < 7 ? kChannels[colourType] : 4;
        return 1 + (std::uint64_t(width) * channels * depth + 7) / 8;
    }
};

// Compressed data hardly ever outgrows what it inflates to; a little room is left for
// encoders that store rather than compress. More than that is not a picture of this size,
// and refusing it keeps a corrupt length from claiming gigabytes.
std::uint64_t compressedLimit(const PngHeader& header) {
    const std::uint64_t inflated = header.rowBytes() * header.height;
    return inflated + inflated / 64 + 65536;
}

constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

// Why the stream stopped before the end of the file.
enum class Refusal { None, DataTooLong, ChunkTooLong };

// The bytes stb_image asks for: the lead already read, then the rest of the source.
// Chunk headers are looked at on the way, so that image data longer than the picture
// can need is cut off before the decoder allocates for it.
class PngStream {
  public:
    PngStream(ByteSource& source, const std::uint8_t* lead, std::uint64_t dataLimit)
        : source_(source), lead_(lead), dataLimit_(dataLimit) {}

    int read(std::uint8_t* to, int size) {
        if (size > 0 && !ended_) {
            std::size_t done = 0;
            while (done < std::size_t(size) && !ended_) done += step(to + done, size - done);
            if (done > 0) return int(done);
        }
        askedPastEnd_ = askedPastEnd_ || size > 0;
        return 0;
    }
    void skip(int count) {
        std::uint8_t scratch[4096];
        for (int left = count; left > 0 && !ended_;) {
            const int got = read(scratch, left < int(sizeof scratch) ? left : int(sizeof scratch));
            left -= got;
        }
    }
    bool ended() const { return ended_; }
    bool askedPastEnd() const { return askedPastEnd_; }
    Refusal refusal() const { return refusal_; }
    std::uint64_t bytesRead() const { return bytesRead_; }

  private:
    std::size_t step(std::uint8_t* to, std::size_t room) {
        if (leadAt_ < kLeadBytes) return give(lead_ + leadAt_, leadAt_, kLeadBytes, to, room);
        if (headerAt_ < headerHeld_)
            return give(header_ + headerAt_, headerAt_, headerHeld_, to, room);
        if (chunkLeft_ == 0) return readChunkHeader();
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(room, chunkLeft_));
        const std::size_t got = fromSource(to, wanted);
        chunkLeft_ -= got;
        return got;
    }
    static std::size_t give(const std::uint8_t* from, std::size_t& at, std::size_t end,
                            std::uint8_t* to, std::size_t room) {
        const std::size_t count = std::min(room, end - at);
        std::memcpy(to, from, count);
        at += count;
        return count;
    }
    std::size_t readChunkHeader() {
        headerAt_ = 0;
        headerHeld_ = fromSource(header_, sizeof header_);
        if (headerHeld_ < sizeof header_) return 0;
        const std::uint32_t length = readU32(header_);
        // The decoder takes lengths as signed 32-bit numbers; a longer chunk would make it
        // lose its place in the file, and the format allows none.
        if (length > kLongestChunk) return refuseChunk(Refusal::ChunkTooLong);
        if (std::memcmp(header_ + 4, "IDAT", 4) == 0) {
            // An empty data chunk adds nothing; left out, because the decoder would copy
            // its nothing to a block it has not allocated yet.
            if (length == 0) return skipEmptyChunk();
            dataSeen_ += length;
            if (dataSeen_ > dataLimit_) return refuseChunk(Refusal::DataTooLong);
        }
        chunkLeft_ = std::uint64_t{length} + 4;  // its data and its check value
        return 0;
    }
    std::size_t refuseChunk(Refusal refusal) {
        refusal_ = refusal;
        ended_ = true;
        headerHeld_ = 0;
        return 0;
    }
    std::size_t skipEmptyChunk() {
        std::uint8_t check[4];
        fromSource(check, sizeof check);
        headerHeld_ = 0;
        return 0;
    }
    std::size_t fromSource(std::uint8_t* to, std::size_t count) {
        std::size_t done = 0;
        while (done < count && !ended_) {
            const std::size_t got = source_.read(to + done, count - done);
            done += got;
            bytesRead_ += got;
            ended_ = got == 0 || source_.readFailed();
        }
        return done;
    }

    ByteSource& source_;
    const std::uint8_t* lead_;
    std::uint64_t dataLimit_;
    std::size_t leadAt_ = 0;
    std::uint8_t header_[8] = {};
    std::size_t headerAt_ = 0;
    std::size_t headerHeld_ = 0;
    std::uint64_t chunkLeft_ = 0;
    std::uint64_t dataSeen_ = 0;
    std::uint64_t bytesRead_ = kLeadBytes;
    bool ended_ = false;
    bool askedPastEnd_ = false;
    Refusal refusal_ = Refusal::None;
};

int streamRead(void* stream, char* data, int size) {
    return static_cast<PngStream*>(stream)->read(reinterpret_cast<std::uint8_t*>(data), size);
}
void streamSkip(void* stream, int count) {
    static_cast<PngStream*>(stream)->skip(count);
}
int streamEnded(void* stream) {
    return static_cast<PngStream*>(stream)->ended() ? 1 : 0;
}

void releaseDecoded(void* block) {
    stbi_image_free(block);
}

// The decoder's reason, printable; it names what it stopped at in a few words.
std::string decoderReason() {
    const char* reason = stbi_failure_reason();
    std::string text = reason != nullptr ? reason : "unknown";
    for (char& c : text) c = (c >= 32 && c < 127) ? c : '?';
    return text;
}

// Keeps channel 0 of each pixel, moved to the front of the block; colour pictures
// must have three equal channels in every pixel. Reads run ahead of writes.
template <typename Sample>
bool keepGrey(Sample* samples, std::uint64_t pixels, int channels) {
    if (channels == 1) return true;
    const bool colour = channels >= 3;
    for (std::uint64_t i = 0; i < pixels; ++i) {
        const Sample* pixel = samples + i * std::uint64_t(channels);
        if (colour && (pixel[0] != pixel[1] || pixel[1] != pixel[2])) return false;
        samples[i] = pixel[0];
    }
    return true;
}

bool readLead(ByteSource& source, std::uint8_t* lead, std::uint64_t& got) {
    got = 0;
    while (got < kLeadBytes) {
        const std::size_t step = source.read(lead + got, std::size_t(kLeadBytes - got));
        got += step;
        if (step == 0 || source.readFailed()) break;
    }
    return !source.readFailed();
}

std::string leadProblem(const std::uint8_t* lead, std::uint64_t got, PngHeader& header) {
    if (!hasPngSignature(lead, std::size_t(got))) {
        return "Not a PNG image.\n\nThe file doesn't begin with the PNG signature.";
    }
    if (got < kLeadBytes) return "File truncated.\n\nThe PNG file ends inside its image header.";
    if (readU32(lead + 8) != 13 || std::memcmp(lead + 12, "IHDR", 4) != 0) {
        return "PNG file corrupted.\n\nIt doesn't begin with an image header.";
    }
    header.width = readU32(lead + 16);
    header.height = readU32(lead + 20);
    header.depth = lead[24];
    header.colourType = lead[25];
    return {};
}

struct Decoded {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
};

std::string decodeProblem(const PngStream& stream, ByteSource& source, const PngHeader& header) {
    if (source.readFailed()) {
        return messageText("File corrupted.\n\n%llu bytes read.",
                           static_cast<unsigned long long>(stream.bytesRead()));
    }
    if (stream.refusal() == Refusal::DataTooLong) {
        return messageText(
            "PNG file corrupted.\n\nIts image data is longer than a %u x %u "
            "picture can need.",
            header.width, header.height);
    }
    if (stream.refusal() == Refusal::ChunkTooLong) {
        return "PNG file corrupted.\n\nA chunk is longer than 2147483647 bytes.";
    }
    const std::string reason = decoderReason();
    if (stream.askedPastEnd() || reason == "outofdata") {
        return messageText("File truncated.\n\nThe PNG data ends after %llu bytes.",
                           static_cast<unsigned long long>(stream.bytesRead()));
    }
    if (reason == "outofmem") {
        return messageText("Out of memory.\n\nDecoding a %u x %u PNG image failed.", header.width,
                           header.height);
    }
    return "PNG file corrupted.\n\nThe decoder stopped at: " + reason + ".";
}

Decoded decode(PngStream& stream, bool deep) {
    const stbi_io_callbacks callbacks{streamRead, streamSkip, streamEnded};
    Decoded out;
    void* data = deep ? static_cast<void*>(stbi_load_16_from_callbacks(
                            &callbacks, &stream, &out.width, &out.height, &out.channels, 0))
                      : static_cast<void*>(stbi_load_from_callbacks(&callbacks, &stream, &out.width,
                                                                    &out.height, &out.channels, 0));
    out.data = static_cast<std::uint8_t*>(data);
    return out;
}

bool keepDecoded(HeightfieldImage& image, MessageSink& messages, Decoded& decoded, bool deep) {
    const std::uint64_t pixels = std::uint64_t(decoded.width) * std::uint64_t(decoded.height);
    const std::int32_t sampleBytes = deep ? 2 : 1;
    const bool grey =
        deep ? keepGrey(reinterpret_cast<std::uint16_t*>(decoded.data), pixels, decoded.channels)
             : keepGrey(decoded.data, pixels, decoded.channels);
    if (!grey) {
        releaseDecoded(decoded.data);
        return refuse(image, messages, "Heightfield has colour; save it as greyscale.");
    }
    const std::size_t bytes = std::size_t(pixels * sampleBytes);
    if (decoded.channels > 1) {
        if (void* smaller = std::realloc(decoded.data, bytes)) {
            decoded.data = static_cast<std::uint8_t*>(smaller);
        }
    }
    image.samples.adopt(decoded.data, bytes, releaseDecoded);
    return formats::finishLoad(image, decoded.width, decoded.height, sampleBytes,
                               deep ? 65535 : 255);
}

}  // namespace

bool hasPngSignature(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

bool readPng(HeightfieldImage& image, ByteSource& source, MessageSink& messages) {
    std::uint8_t lead[kLeadBytes];
    std::uint64_t got = 0;
    if (!readLead(source, lead, got)) {
        return refuse(image, messages,
                      messageText("File corrupted.\n\n%llu bytes read.",
                                  static_cast<unsigned long long>(got)));
    }
    PngHeader header;
    const std::string problem = leadProblem(lead, got, header);
    if (!problem.empty()) return refuse(image, messages, problem);
    const bool deep = header.depth == 16;
    if (!formats::checkPictureSize(image, header.width, header.height, deep ? 2 : 1, messages)) {
        return false;
    }
    PngStream stream(source, lead, compressedLimit(header));
    Decoded decoded = decode(stream, deep);
    if (decoded.data == nullptr) {
        return refuse(image, messages, decodeProblem(stream, source, header));
    }
    return keepDecoded(image, messages, decoded, deep);
}

}  // namespace morvane
