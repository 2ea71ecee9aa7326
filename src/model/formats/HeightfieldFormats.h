// Which reader takes a heightfield, and the loads through them: headerless samples when
// their layout is given, PNG when the file's first bytes are PNG's signature (or its name
// ends in .png), Targa otherwise. On failure the message has gone to `messages` and the
// image is not loaded.
#pragma once

#include <optional>
#include <string>

#include "model/HeightfieldImage.h"
#include "model/formats/RawReader.h"

namespace morvane {

// Whether the name is that of headerless samples (.raw, .r16), which need their layout.
bool namesRawSamples(const std::string& path);

enum class HeightfieldFormat { Targa, Png, Raw };

// `format`, when given, is set to the reader the file went to, loaded or not.
bool readHeightfield(HeightfieldImage& image, ByteSource& source, const std::string& name,
                     const std::optional<RawLayout>& raw, MessageSink& messages,
                     HeightfieldFormat* format = nullptr);

// A Targa from an open source, or "Can't open file." when `source`
// is null.
bool loadHeightfield(HeightfieldImage& image, ByteSource* source, MessageSink& messages);

// Opens `path` and loads it as a Targa.
bool loadHeightfieldFile(HeightfieldImage& image, const char* path, MessageSink& messages);

}  // namespace morvane
