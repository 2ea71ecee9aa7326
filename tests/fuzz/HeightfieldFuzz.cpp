// Feeds arbitrary bytes to a heightfield reader and, when an image loads, samples every
// vertex, writes the whole map and the level options ask for and draws the preview on the
// raster surface under settings taken from the same bytes. Bytes with
// the PNG signature go to the PNG reader, half of them (an even last byte) with every
// chunk's CRC made right first, so that mutations reach past the CRC checks into the
// image data and the rows; "RAW", a width, a height (16-bit little-endian)
// and a flags byte (1: big-endian) before the samples go to the RAW reader; all else to
// the Targa loader. All load into the dialog's store, which bounds what a header can ask.
// Samples past those the loader filled are poisoned, so any read beyond them is reported.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MemorySource.h"
#include "PaneDrawing.h"
#include "PngCrafting.h"
#include "SettingsControls.h"
#include "games/GameProfile.h"
#include "games/TextureNames.h"
#include "model/SettingsRange.h"
#include "model/VertexHeight.h"
#include "model/formats/HeightfieldFormats.h"
#include "model/formats/PngReader.h"
#include "model/formats/RawReader.h"
#include "plan/LevelPlan.h"
#include "preview/Preview.h"
#include "preview/RasterSurface.h"

using namespace morvane;
using morvane::testing::MemorySource;

namespace {

class NoMessages : public MessageSink {
  public:
    void showMessage(const std::string&) override {}
};

// Counts what the writer hands over, so that the shape of the map can be checked.
class CountingSink : public ByteSink {
  public:
    // memchr rather than a loop here: the fuzzer's comparison tracing would
    // otherwise cost more than everything under test.
    bool write(const char* data, std::size_t size) override {
        const char* const end = data + size;
        for (const char* at = data;
             (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) !=
             nullptr;
             ++at) {
            ++lineEnds;
        }
        return true;
    }
    std::uint64_t lineEnds = 0;
};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "HeightfieldFuzz: %s\n", what);
    std::abort();
}

// Mostly small values, now and then any 32-bit value, so that the range checks are
// met both ways.
std::int32_t someValue(FuzzedDataProvider& input, std::int32_t smallLow, std::int32_t smallHigh) {
    if (input.ConsumeBool()) return input.ConsumeIntegral<std::int32_t>();
    return input.ConsumeIntegralInRange(smallLow, smallHigh);
}

// Grids of at most 20 x 20 cells: every plan counts its brushes as the compiler would, and
// larger ones would slow the run down for nothing new.
GenerationSettings settingsFrom(FuzzedDataProvider& input) {
    GenerationSettings s;
    s.fieldsX = applyFieldsRule(input.ConsumeIntegralInRange(0, 20));
    s.fieldsY = applyFieldsRule(input.ConsumeIntegralInRange(0, 20));
    s.unitsX = someValue(input, -256, 256);
    s.unitsY = someValue(input, -256, 256);
    s.unitsZ = someValue(input, -256, 256);
    s.zLow = someValue(input, -4096, 4096);
    s.zHigh = someValue(input, -4096, 4096);
    s.interpolate = input.ConsumeBool();
    return s;
}

std::string textureFrom(FuzzedDataProvider& input) {
    std::string name = input.ConsumeRandomLengthString(kMaxTextureNameLength);
    return isWritableTextureName(name) ? name : kTextureNames[0];
}

// Every height, smoothed or not, is a mean of sample heights and so lies between the
// heights of sample values 0 and the largest.
void sampleEveryVertex(const HeightfieldImage& image, const GenerationSettings& s) {
    const std::int32_t lowest = std::min(s.zLow, s.zHigh);
    const std::int32_t highest = std::max(s.zLow, s.zHigh);
    for (std::int32_t y = 0; y <= s.fieldsY; ++y) {
        for (std::int32_t x = 0; x <= s.fieldsX; ++x) {
            const std::int32_t height = vertexHeight(image, s, x, y);
            if (height < lowest || height > highest) fault("height outside z low .. z high");
        }
    }
}

LevelOptions levelFrom(FuzzedDataProvider& input) {
    LevelOptions options;
    options.seal = input.ConsumeBool();
    options.detail = input.ConsumeBool();
    options.center = input.ConsumeBool();
    options.offsetX = someValue(input, -4096, 4096);
    options.offsetY = someValue(input, -4096, 4096);
    options.offsetZ = someValue(input, -4096, 4096);
    options.headroom = someValue(input, gameProfile(Game::Quake2).room.headroom, 1024);
    options.format = input.ConsumeBool() ? MapFormat::Valve220 : MapFormat::Standard;
    options.light.lamps = input.ConsumeBool();
    options.light.sun = input.ConsumeBool();
    if (input.ConsumeBool()) options.wad = "gfx/base.wad";
    return options;
}

// Simplification now and then, on grids small enough to mesh quickly.
void simplificationFrom(FuzzedDataProvider& input, const GenerationSettings& s,
                        LevelRequest& request) {
    if (std::int64_t{s.fieldsX} * s.fieldsY > 1024 || !input.ConsumeBool()) return;
    request.simplification = Simplification::WithinMaxError;
    request.maxError = input.ConsumeIntegralInRange(0, 128) / 2.0;
}

// The plain map, then the level the input asks for when its coordinates fit: every
// line the composition adds is counted.
void writeWholeMap(FuzzedDataProvider& input, const HeightfieldImage& image,
                   const GenerationSettings& s, const std::string& texture) {
    CountingSink sink;
    std::int32_t rows = 0;
    const PlanResult plain = planLevel(image, levelRequest(s, texture));
    if (!plain.level) fault("the plain map has no plan");
    if (!writeLevel(sink, *plain.level, [&](std::int32_t) { ++rows; })) {
        fault("writeLevel failed on a sink that never fails");
    }
    if (rows != s.fieldsY) fault("rowStarted not called once per row");
    const std::uint64_t expected = 3 + 16 * std::uint64_t(s.fieldsX) * std::uint64_t(s.fieldsY);
    if (sink.lineEnds != expected) fault("wrong number of lines in the map");

    LevelRequest request = levelRequest(s, texture, levelFrom(input));
    simplificationFrom(input, s, request);
    request.target = kTargets[input.ConsumeIntegralInRange<std::size_t>(0, kTargets.size() - 1)];
    request.threads = 2;
    const PlanResult planned = planLevel(image, request);
    if (!planned.level) return;
    const Level& level = *planned.level;
    const LevelComposition& composition = level.composition;
    CountingSink levelSink;
    if (!writeLevel(levelSink, level, nullptr)) fault("writeLevel failed");
    std::uint64_t entityLines = 0;
    for (const PointEntity& entity : composition.entities) entityLines += 4 + entity.keys.size();
    const std::uint64_t terrainLines =
        level.terrain ? 8 * std::uint64_t(level.brushes().count()) : 0;
    // Valve 220's version key; Quake 1's detail terrain in an entity of its own.
    const std::uint64_t formatLines = composition.format == MapFormat::Valve220 ? 1 : 0;
    const std::uint64_t detailLines =
        composition.terrainEntity.empty() ? 0 : 3 + composition.terrainEntityKeys.size();
    if (levelSink.lineEnds != 3 + formatLines + detailLines + terrainLines +
                                  composition.worldKeys.size() + 9 * composition.hull.size() +
                                  entityLines) {
        fault("wrong number of lines in the level");
    }
}

// A small pane, sometimes placed off the surface's origin, so that clipping is met.
// Small grids only: every cell is drawn alike, and large ones would slow the run down
// for nothing new.
void drawThePreview(FuzzedDataProvider& input, const HeightfieldImage& image,
                    const GenerationSettings& s) {
    if (std::int64_t{s.fieldsX} * s.fieldsY > 256) return;
    const auto mode = PreviewMode(input.ConsumeIntegralInRange(0, 2));
    const SurfaceRect rect{input.ConsumeIntegralInRange(-8, 8), input.ConsumeIntegralInRange(-8, 8),
                           input.ConsumeIntegralInRange(1, 48),
                           input.ConsumeIntegralInRange(1, 40)};
    RasterSurface surface(40, 32);
    GenerationSettings read;
    GenerationSettings asked = s;
    asked.previewMode = mode;
    testing::paintPane(surface, rect, testing::controlsHolding(asked), read, image);
    if (surface.createdObjectsAlive() != 0) fault("the preview left pens or brushes behind");
}

HeightfieldImage& sharedImage() {
    static HeightfieldImage image = [] {
        HeightfieldImage made;
        if (!made.allocateBuffer()) fault("out of memory");
        return made;
    }();
    return image;
}

constexpr std::size_t kRawPrefix = 8;

bool load(HeightfieldImage& image, const std::uint8_t* data, std::size_t size) {
    NoMessages messages;
    if (hasPngSignature(data, size)) {
        std::vector<std::uint8_t> bytes(data, data + size);
        if (data[size - 1] % 2 == 0) bytes = testing::withCrcsFixed(std::move(bytes));
        MemorySource source(std::move(bytes));
        return readPng(image, source, messages);
    }
    if (size >= kRawPrefix && std::memcmp(data, "RAW", 3) == 0) {
        const RawLayout layout{data[3] | (data[4] << 8), data[5] | (data[6] << 8),
                               (data[7] & 1) != 0};
        MemorySource source(data + kRawPrefix, size - kRawPrefix);
        return readRaw(image, source, layout, messages);
    }
    MemorySource source(data, size);
    return loadHeightfield(image, &source, messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeightfieldImage& image = sharedImage();
    const bool loaded = load(image, data, size);
    if (loaded != image.loaded) fault("the reader's result and loaded disagree");
    if (!loaded) return 0;
    if (image.largestValue != (image.bytesPerSample == 1 ? 255u : 65535u)) {
        fault("largest value and sample size disagree");
    }

    // What is left in the store from earlier inputs must never be read.
    const std::size_t used =
        std::size_t(image.width) * std::size_t(image.height) * std::size_t(image.bytesPerSample);
    const std::size_t capacity = image.samples.fixedCapacity();
    ASAN_POISON_MEMORY_REGION(image.samples.data() + used, capacity - used);

    FuzzedDataProvider input(data, size);
    const GenerationSettings settings = settingsFrom(input);
    const std::string texture = textureFrom(input);
    if (!settingsRangeProblem(settings, image)) {
        sampleEveryVertex(image, settings);
        writeWholeMap(input, image, settings, texture);
    }
    drawThePreview(input, image, settings);

    ASAN_UNPOISON_MEMORY_REGION(image.samples.data(), capacity);
    return 0;
}
