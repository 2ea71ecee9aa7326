// The limits table (targetProfile) against the map compilers' own sources: one test per
// target, each reading its compiler's headers at run time, row by row, and comparing the
// number there with the table's. A row names the limit, the file (relative to the
// compiler's folder) and the define, or a pattern whose first group is the number. The
// limits that no single number in the sources gives are listed with why; a limit the table
// holds is either read or listed, never left out unsaid. A new game is one more set of
// sources (its folder's compile definition), one profile and one TEST.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Files.h"
#include "games/TargetProfile.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// A compiler's sources in one folder; the tests of its CTest label read it.
struct CompilerSources {
    const char* title;     // in messages
    const char* folder;    // as the build gives it
    const char* variable;  // the CMake variable that sets the folder
};

const CompilerSources kQ2tools = {"Quake 2 compiler (q2tools)", MORVANE_Q2TOOLS_DIR,
                                  "MORVANE_Q2TOOLS_DIR"};
const CompilerSources kEricwTools = {"Quake 1 compiler (ericw-tools)", MORVANE_ERICW_TOOLS_DIR,
                                     "MORVANE_ERICW_TOOLS_DIR"};

enum class Read {
    Define,  // `#define NAME number`, or NAME defined as another define of the same file
    Pattern  // an ECMAScript regex, matching once in the file, its first group the number
};

// The table's value is the number the file holds plus `adjust`, for the reason given.
struct HeaderRow {
    CompilerLimit limit;
    const char* file;
    Read read;
    const char* what;  // the define's name or the pattern
    std::int64_t adjust = 0;
    const char* adjustWhy = "";
};

struct UncheckedLimit {
    CompilerLimit limit;
    const char* why;
};

struct Profile {
    Target target;
    const CompilerSources& sources;
    std::vector<HeaderRow> rows;
    std::vector<UncheckedLimit> unchecked;
};

using L = CompilerLimit;

// q2tools (qbism's q2tools-220): the format's and the stages' limits.
constexpr const char* kQfiles = "src/src/qfiles.h";
constexpr const char* kQrad = "src/src/qrad.h";
constexpr const char* kScriplib = "src/src/scriplib.h";

const HeaderRow kQ2TextureName = {
    L::TextureName,
    kQfiles,
    Read::Pattern,
    R"(typedef\s+struct\s+texinfo_s\s*\{[^}]*\bchar\s+texture\s*\[\s*(\w+)\s*\])",
    -1,
    "the texinfo's name less its terminating zero"};
const HeaderRow kQ2ValueLength = {
    L::ValueLength,
    kScriplib,
    Read::Define,
    "MAXTOKEN",
    -1,
    "GetToken stops once a token fills all MAXTOKEN bytes, before its terminating zero"};
constexpr const char* kLeafBrushesWhy =
    "EmitLeaf checks the count before it skips a brush already listed, so the last entry "
    "is never written";

const Profile kQuake2Profile = {
    Target::Quake2,
    kQ2tools,
    {
        {L::Brushes, kQfiles, Read::Define, "MAX_MAP_BRUSHES"},
        {L::BrushSides, kQfiles, Read::Define, "MAX_MAP_BRUSHSIDES"},
        {L::Planes, kQfiles, Read::Define, "MAX_MAP_PLANES"},
        {L::Entities, kQfiles, Read::Define, "MAX_MAP_ENTITIES"},
        {L::Coordinates, kQfiles, Read::Define, "DEFAULT_MAP_SIZE"},  // bsp.c's max_bounds
        kQ2TextureName,
        {L::Faces, kQfiles, Read::Define, "MAX_MAP_FACES"},
        {L::LeafBrushes, kQfiles, Read::Define, "MAX_MAP_LEAFBRUSHES", -1, kLeafBrushesWhy},
        {L::LeafFaces, kQfiles, Read::Define, "MAX_MAP_LEAFFACES"},
        {L::Nodes, kQfiles, Read::Define, "MAX_MAP_NODES"},
        {L::Leafs, kQfiles, Read::Define, "MAX_MAP_LEAFS"},
        {L::Vertices, kQfiles, Read::Define, "MAX_MAP_VERTS"},
        {L::Edges, kQfiles, Read::Define, "MAX_MAP_EDGES"},
        {L::SurfaceEdges, kQfiles, Read::Define, "MAX_MAP_SURFEDGES"},
        {L::Patches, kQrad, Read::Define, "MAX_PATCHES"},
        {L::LightData, kQfiles, Read::Define, "DEFAULT_MAP_LIGHTING"},  // lightmap.c's maxdata
        kQ2ValueLength,
    },
    {},
};

const Profile kQuake2ExtendedProfile = {
    Target::Quake2Extended,
    kQ2tools,
    {
        {L::Brushes, kQfiles, Read::Define, "MAX_MAP_BRUSHES_QBSP"},
        {L::BrushSides, kQfiles, Read::Define, "MAX_MAP_BRUSHSIDES_QBSP"},
        {L::Planes, kQfiles, Read::Define, "MAX_MAP_PLANES_QBSP"},
        {L::Entities, kQfiles, Read::Define, "MAX_MAP_ENTITIES_QBSP"},
        {L::Coordinates, kQfiles, Read::Define, "MAX_MAP_SIZE"},  // max_bounds with -qbsp
        kQ2TextureName,
        {L::Faces, kQfiles, Read::Define, "MAX_MAP_FACES_QBSP"},
        {L::LeafBrushes, kQfiles, Read::Define, "MAX_MAP_LEAFBRUSHES_QBSP", -1, kLeafBrushesWhy},
        {L::LeafFaces, kQfiles, Read::Define, "MAX_MAP_LEAFFACES_QBSP"},
        {L::Nodes, kQfiles, Read::Define, "MAX_MAP_NODES_QBSP"},
        {L::Leafs, kQfiles, Read::Define, "MAX_MAP_LEAFS_QBSP"},
        {L::Vertices, kQfiles, Read::Define, "MAX_MAP_VERTS_QBSP"},
        {L::Edges, kQfiles, Read::Define, "MAX_MAP_EDGES_QBSP"},
        {L::SurfaceEdges, kQfiles, Read::Define, "MAX_MAP_SURFEDGES_QBSP"},
        {L::Patches, kQrad, Read::Define, "MAX_PATCHES_QBSP"},
        {L::LightData, kQfiles, Read::Define, "MAX_MAP_LIGHTING_QBSP"},  // maxdata with -qbsp
        kQ2ValueLength,
    },
    {},
};

// ericw-tools: the BSP29 format's limits and qbsp's own.
constexpr const char* kBspfile = "src/include/common/bspfile.hh";
constexpr const char* kQbsp = "src/include/qbsp/qbsp.hh";
constexpr const char* kTjunc = "src/qbsp/tjunc.cc";

const HeaderRow kQ1TextureName = {
    L::TextureName,
    kBspfile,
    Read::Pattern,
    R"(typedef\s+struct\s+miptex_s\s*\{[^}]*\bchar\s+name\s*\[\s*(\w+)\s*\])",
    -1,
    "the miptex's name less its terminating zero"};
const HeaderRow kQ1FacePoints = {L::FacePoints, kTjunc, Read::Define, "MAX_SUPERFACE_POINTS"};
const HeaderRow kQ1ValueLength = {
    L::ValueLength,
    kQbsp,
    Read::Define,
    "MAX_VALUE",
    -2,
    "ParseEpair (map.cc) refuses a value of MAX_VALUE - 1 characters or more"};
const UncheckedLimit kQ1WadPathLength = {
    L::WadPathLength,
    "computed: the 512 bytes Message (util.cc) formats into, less the text of its longest "
    "message around a path; a local array's size, not a define"};

const Profile kQuake1Profile = {
    Target::Quake1,
    kEricwTools,
    {
        kQ1TextureName,
        {L::Faces, kBspfile, Read::Define, "MAX_MAP_FACES"},
        {L::Nodes, kBspfile, Read::Define, "MAX_MAP_NODES"},
        {L::Leafs, kBspfile, Read::Define, "MAX_MAP_LEAFS"},
        {L::Vertices, kBspfile, Read::Define, "MAX_MAP_VERTS"},
        {L::Clipnodes, kQbsp, Read::Define, "MAX_BSP_CLIPNODES"},
        {L::Marksurfaces, kBspfile, Read::Define, "MAX_MAP_MARKSURFACES"},
        kQ1FacePoints,
        kQ1ValueLength,
    },
    {
        {L::Coordinates,
         "the engines' network protocol sets it (16-bit fixed point, 3 fraction bits), not the "
         "compiler, whose own bound (MAX_WORLD_COORD) is far larger"},
        kQ1WadPathLength,
    },
};

const Profile kQuake1Bsp2Profile = {
    Target::Quake1Bsp2,
    kEricwTools,
    {
        kQ1TextureName,
        kQ1FacePoints,
        kQ1ValueLength,
    },
    {
        {L::Coordinates,
         "the protocols of the engines that load BSP2 set it, not the compiler, whose own bound "
         "(MAX_WORLD_COORD) is larger"},
        kQ1WadPathLength,
    },
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// The text with its comments blanked out, line breaks kept, so that line numbers stay.
std::string withoutComments(const std::string& text) {
    std::string out = text;
    enum { Code, Line, Block, Quoted } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
            case Code:
                if (c == '/' && next == '/') {
                    state = Line;
                    out[i] = ' ';
                } else if (c == '/' && next == '*') {
                    state = Block;
                    out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c == '"') {
                    state = Quoted;
                }
                break;
            case Line:
                if (c == '\n') {
                    state = Code;
                } else {
                    out[i] = ' ';
                }
                break;
            case Block:
                if (c == '*' && next == '/') {
                    state = Code;
                    out[i] = out[i + 1] = ' ';
                    ++i;
                } else if (c != '\n') {
                    out[i] = ' ';
                }
                break;
            case Quoted:
                if (c == '\\') {
                    ++i;
                } else if (c == '"' || c == '\n') {
                    state = Code;
                }
                break;
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An integer literal (decimal or hexadecimal, with or without suffixes), in parentheses
// or not.
std::optional<std::int64_t> integerLiteral(std::string text) {
    text = trimmed(text);
    while (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        text = trimmed(text.substr(1, text.size() - 2));
    }
    static const std::regex literal(R"((0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*)");
    std::smatch m;
    if (!std::regex_match(text, m, literal)) return std::nullopt;
    return std::stoll(m[1].str(), nullptr, 0);
}

bool isIdentifier(const std::string& text) {
    static const std::regex identifier(R"([A-Za-z_]\w*)");
    return std::regex_match(text, identifier);
}

// One source file as read: its lines as written, and its text without comments.
class SourceFile {
  public:
    explicit SourceFile(const fs::path& path)
        : text_(testing::readFile(path)), code_(withoutComments(text_)) {
        std::istringstream lines(text_);
        for (std::string line; std::getline(lines, line);) lines_.push_back(line);
    }

    // The number found, the line it stands on (from 1), or what went wrong.
    struct Found {
        std::optional<std::int64_t> value;
        std::size_t line = 0;
        std::string error;
    };

    Found read(const HeaderRow& row) const {
        return row.read == Read::Define ? define(row.what, 0) : pattern(row.what);
    }

    std::string line(std::size_t number) const {
        return number >= 1 && number <= lines_.size() ? trimmed(lines_[number - 1]) : "";
    }

  private:
    std::size_t lineAt(std::size_t offset) const {
        return 1 + static_cast<std::size_t>(
                       std::count(code_.begin(), code_.begin() + std::ptrdiff_t(offset), '\n'));
    }

    // A number, or another define's name (its value read in turn), in parentheses or not.
    Found valueOf(const std::string& text, std::size_t line, int depth) const {
        if (const auto value = integerLiteral(text)) return {value, line, ""};
        std::string inner = trimmed(text);
        while (inner.size() >= 2 && inner.front() == '(' && inner.back() == ')') {
            inner = trimmed(inner.substr(1, inner.size() - 2));
        }
        if (isIdentifier(inner) && depth < 8) {
            Found found = define(inner, depth + 1);
            if (found.value) return found;
        }
        return {std::nullopt, line,
                "\"" + trimmed(text) +
                    "\" is not a single number: read it by a pattern or list the limit as "
                    "not checked"};
    }

    Found define(const std::string& name, int depth) const {
        // Object-like only: `#define NAME(x)` is a macro, not a number.
        const std::regex directive(R"((?:^|\n)[ \t]*#[ \t]*define[ \t]+)" + name +
                                   R"(([ \t][^\n]*)?(?=\n|$))");
        std::vector<std::pair<std::size_t, std::string>> hits;
        for (auto it = std::sregex_iterator(code_.begin(), code_.end(), directive);
             it != std::sregex_iterator(); ++it) {
            const std::size_t at = std::size_t(it->position(0)) + (code_[it->position(0)] == '\n');
            hits.emplace_back(lineAt(at), (*it)[1].str());
        }
        if (hits.empty()) return {std::nullopt, 0, "no #define " + name};
        if (hits.size() > 1) {
            return {std::nullopt, hits[1].first,
                    name + " is defined " + std::to_string(hits.size()) + " times (lines " +
                        std::to_string(hits[0].first) + " and " + std::to_string(hits[1].first) +
                        "...): which one the compiler sees is not plain"};
        }
        Found found = valueOf(hits[0].second, hits[0].first, depth);
        if (depth == 0 && found.value) found.line = hits[0].first;  // the row's own define
        return found;
    }

    Found pattern(const std::string& expression) const {
        const std::regex re(expression);
        std::vector<std::smatch> hits;
        for (auto it = std::sregex_iterator(code_.begin(), code_.end(), re);
             it != std::sregex_iterator(); ++it) {
            hits.push_back(*it);
        }
        if (hits.size() != 1) {
            return {std::nullopt, hits.empty() ? 0 : lineAt(std::size_t(hits[1].position(0))),
                    "the pattern matches " + std::to_string(hits.size()) + " times, not once"};
        }
        const std::smatch& m = hits[0];
        const std::size_t line = lineAt(std::size_t(m.position(1)));
        if (m.size() < 2 || !m[1].matched) return {std::nullopt, line, "the pattern has no group"};
        return valueOf(m[1].str(), line, 0);
    }

    std::string text_;
    std::string code_;
    std::vector<std::string> lines_;
};

void checkAgainstHeaders(const Profile& profile) {
    const TargetProfile& table = targetProfile(profile.target);
    const fs::path folder = profile.sources.folder;

    // Every limit the table holds is read or listed as not read, once; a limit the table
    // says the compiler does not set needs neither.
    std::set<CompilerLimit> seen;
    for (const HeaderRow& row : profile.rows) {
        EXPECT_TRUE(seen.insert(row.limit).second)
            << table[row.limit].name << ": more than one row or list entry";
    }
    for (const UncheckedLimit& entry : profile.unchecked) {
        EXPECT_TRUE(seen.insert(entry.limit).second)
            << table[entry.limit].name << ": more than one row or list entry";
        EXPECT_TRUE(table[entry.limit].applies())
            << table[entry.limit].name << ": listed as not checked, but the table sets no limit";
    }
    for (const CompilerLimitEntry& entry : table.limits.entries) {
        EXPECT_TRUE(!entry.applies() || seen.count(entry.limit) == 1)
            << entry.name << " (" << entry.value << ", \"" << entry.source
            << "\"): neither read from the sources nor listed as not checked";
    }

    std::string missing;
    if (!fs::is_directory(folder)) {
        missing = "no " + std::string(profile.sources.title) + " in " + folder.string();
    } else {
        for (const HeaderRow& row : profile.rows) {
            if (!fs::is_regular_file(folder / row.file)) {
                missing =
                    (missing.empty() ? "missing in " + folder.string() + ": " : missing + ", ") +
                    row.file;
            }
        }
    }
    if (!missing.empty()) {
        if (environment("CI") == "true") FAIL() << missing << ": required under CI=true";
        GTEST_SKIP() << missing << " (set " << profile.sources.variable << " to its folder)";
    }

    std::cout << table.title << ", against " << folder.string() << ":\n";
    for (const HeaderRow& row : profile.rows) {
        const CompilerLimitEntry& entry = table[row.limit];
        const SourceFile file(folder / row.file);
        const SourceFile::Found found = file.read(row);
        const std::string where = std::string(row.file) + ":" + std::to_string(found.line);
        if (!found.value) {
            ADD_FAILURE() << table.title << ", " << entry.name << ": " << row.file << ": "
                          << found.error
                          << (found.line ? "\n  " + where + ": " + file.line(found.line) : "");
            continue;
        }
        const std::int64_t expected = *found.value + row.adjust;
        std::ostringstream reading;
        reading << where << ": " << file.line(found.line) << "\n    gives " << *found.value;
        if (row.adjust != 0) {
            reading << (row.adjust < 0 ? " - " : " + ") << std::llabs(row.adjust) << " = "
                    << expected << " (" << row.adjustWhy << ")";
        }
        EXPECT_EQ(entry.value, expected)
            << table.title << ", " << entry.name << ": the table holds " << entry.value << " (\""
            << entry.source << "\"), the compiler's source says\n  " << reading.str();
        std::cout << "  checked      " << entry.name << " = " << entry.value << ": "
                  << reading.str() << "\n";
    }
    for (const UncheckedLimit& entry : profile.unchecked) {
        std::cout << "  not checked  " << table[entry.limit].name << " = "
                  << table[entry.limit].value << ": " << entry.why << "\n";
    }
    std::string unlimited;
    for (const CompilerLimitEntry& entry : table.limits.entries) {
        if (!entry.applies())
            unlimited += (unlimited.empty() ? "" : ", ") + std::string(entry.name);
    }
    if (!unlimited.empty()) std::cout << "  no limit in the table: " << unlimited << "\n";
}

// One test per target, named after the compiler whose sources it reads: the CTest label
// goes by the suite (q2 for Q2toolsHeaders, q1 for EricwToolsHeaders).
TEST(Q2toolsHeaders, Quake2) {
    checkAgainstHeaders(kQuake2Profile);
}
TEST(Q2toolsHeaders, Quake2Extended) {
    checkAgainstHeaders(kQuake2ExtendedProfile);
}
TEST(EricwToolsHeaders, Quake1) {
    checkAgainstHeaders(kQuake1Profile);
}
TEST(EricwToolsHeaders, Quake1Bsp2) {
    checkAgainstHeaders(kQuake1Bsp2Profile);
}

}  // namespace
}  // namespace morvane
