// How the command line reads its heightfield: the options that say which reader a file
// goes to (--raw WxH, --raw-big-endian) and the load itself, whose errors go to standard
// error naming the file. Targa and PNG are told apart by the file's first bytes.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "model/HeightfieldImage.h"

namespace morvane {

struct HeightfieldOptions {
    std::string raw;  // "WxH" when the file is headerless samples
    bool rawBigEndian = false;
};

// What the positional heightfield argument's help says is read.
extern const char* const kHeightfieldHelp;

void defineHeightfieldOptions(CLI::App& app, HeightfieldOptions& input);

// kExitSuccess with `image` loaded, kExitFailure when the file can't be read (the reason
// gone to `messages`), kExitUsage for a RAW file named without --raw.
int loadNamedHeightfield(const HeightfieldOptions& input, const std::string& path,
                         HeightfieldImage& image, MessageSink& messages);

}  // namespace morvane
