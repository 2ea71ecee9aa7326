#include "cli/HeightfieldOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "cli/Messages.h"
#include "model/formats/HeightfieldFormats.h"

namespace morvane {
namespace {

// Digits only, 1 to kLargestRawSide.
std::optional<std::int32_t> rawSide(const std::string& digits) {
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long value = std::stol(digits);
    if (value < 1 || value > kLargestRawSide) return std::nullopt;
    return std::int32_t(value);
}

// "WxH" (or "WXH"), as --preview-size is written.
std::optional<RawLayout> parseRawSize(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::optional<std::int32_t> width = rawSide(text.substr(0, x));
    const std::optional<std::int32_t> height = rawSide(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    RawLayout layout;
    layout.width = *width;
    layout.height = *height;
    return layout;
}

}  // namespace

const char* const kHeightfieldHelp =
    "heightfield image: an 8-bit Targa (colour-mapped or greyscale, plain or run-length "
    "encoded), a grey PNG of 8 or 16 bits, or headerless samples with --raw; its top row is "
    "the terrain's north edge";

void defineHeightfieldOptions(CLI::App& app, HeightfieldOptions& input) {
    CLI::Option* raw =
        app.add_option("--raw", input.raw,
                       "read the heightfield as headerless samples of WxH, rows from the "
                       "picture's top: 16-bit little-endian, or 8-bit when the file holds "
                       "exactly W x H bytes")
            ->check([](const std::string& text) {
                return parseRawSize(text)
                           ? std::string{}
                           : "expected WxH, each side 1 to " + std::to_string(kLargestRawSide);
            })
            ->type_name("WxH");
    app.add_flag("--raw-big-endian", input.rawBigEndian,
                 "16-bit RAW samples are stored most significant byte first")
        ->needs(raw);
}

int loadNamedHeightfield(const HeightfieldOptions& input, const std::string& path,
                         HeightfieldImage& image, MessageSink& messages) {
    if (input.raw.empty() && namesRawSamples(path)) {
        std::fprintf(stderr, "%s: %s: a RAW heightfield needs --raw WIDTHxHEIGHT\n", kProgramName,
                     path.c_str());
        return kExitUsage;
    }
    FileSource file(path.c_str());
    if (!file.isOpen()) {
        // The dialog says only this much; a terminal can say why.
        messages.showMessage("Can't open file: " + file.openError());
        return kExitFailure;
    }
    std::optional<RawLayout> raw;
    if (!input.raw.empty()) {
        raw = *parseRawSize(input.raw);
        raw->bigEndian = input.rawBigEndian;
    }
    return readHeightfield(image, file, path, raw, messages) ? kExitSuccess : kExitFailure;
}

}  // namespace morvane
