#include "plan/CompilerRun.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "mesh/Cancellation.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// A compile that takes longer is stopped, and the compiler is the fault: a finer bound
// would take longer still, and a fit would spend its compiles waiting.
constexpr double kCompileSeconds = 600;
// The most of a compiled level read; a level the engines load is far smaller.
constexpr std::uintmax_t kMostBytesRead = std::uintmax_t{1} << 30;
// A log is read at its start and its end, this much of each: a refusal stands near one.
constexpr std::uintmax_t kLogEndBytes = std::uintmax_t{16} << 20;
// The room a compile wants in its folder beside the map: the level it writes is smaller.
constexpr std::uintmax_t kLeastRoom = std::uintmax_t{16} << 20;

const CompilerStage* findStage(const TargetProfile& target, const char* stage) {
    for (const CompilerStage& s : target.stages) {
        if (std::string(s.stage) == stage) return &s;
    }
    return nullptr;
}

bool oneProgram(const TargetProfile& target) {
    return std::all_of(target.stages.begin(), target.stages.end(), [&](const CompilerStage& s) {
        return std::string(s.program) == target.stages.front().program;
    });
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The program named `name` in `folder`, as it is named on either platform.
std::optional<fs::path> programIn(const fs::path& folder, const std::string& name) {
    for (const std::string& file : {name, name + ".exe"}) {
        if (isFile(folder / fs::u8path(file))) return folder / fs::u8path(file);
    }
    return std::nullopt;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool holds(const std::string& line, const std::string& mark, bool ignoreCase) {
    if (!ignoreCase) return line.find(mark) != std::string::npos;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(line.begin(), line.end(), mark.begin(), mark.end(), same) != line.end();
}

// "Entity 0, Brush 12": the compiler's complaint about one brush.
bool complainsOfABrush(const std::string& line) {
    const auto digitsAt = [&](std::size_t at) {
        std::size_t end = at;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        return end > at ? end : std::string::npos;
    };
    for (std::size_t at = line.find("Entity "); at != std::string::npos;
         at = line.find("Entity ", at + 1)) {
        const std::size_t end = digitsAt(at + 7);
        if (end != std::string::npos && line.compare(end, 8, ", Brush ") == 0 &&
            digitsAt(end + 8) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t*");
    if (first == std::string::npos) return "";
    const std::size_t last = line.find_last_not_of(" \t\r*");
    return line.substr(first, last - first + 1);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            result.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) result.push_back(std::move(line));
    return result;
}

std::string lastLine(const std::string& log) {
    const std::vector<std::string> all = lines(log);
    for (auto line = all.rbegin(); line != all.rend(); ++line) {
        if (!trimmed(*line).empty()) return trimmed(*line);
    }
    return "";
}

// A log's start and end, up to kLogEndBytes of each, a line break between.
std::string logEnds(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return "";
    const auto readAt = [&](std::uintmax_t at, std::uintmax_t count) {
        std::string text(static_cast<std::size_t>(count), '\0');
        in.seekg(std::streamoff(at));
        in.read(text.data(), std::streamsize(count));
        text.resize(static_cast<std::size_t>(in.gcount()));
        return text;
    };
    if (size <= 2 * kLogEndBytes) return readAt(0, size);
    return readAt(0, kLogEndBytes) + "\n" + readAt(size - kLogEndBytes, kLogEndBytes);
}

// The text with each quoted word put out of the refusals' reach.
std::string withoutQuoted(std::string text, const std::vector<std::string>& quoted) {
    for (const std::string& word : quoted) {
        if (word.empty()) continue;
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 2)) {
            text.replace(at, word.size(), "\"\"");
        }
    }
    return text;
}

std::string capped(std::string line) {
    if (line.size() > kMostRefusalLength) line = line.substr(0, kMostRefusalLength - 3) + "...";
    return line;
}

// Up to `most` bytes of a file; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> fileBytes(const fs::path& path, std::uintmax_t most) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, most)));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

class FileSink : public ByteSink {
  public:
    explicit FileSink(const fs::path& path) : out_(path, std::ios::binary) {}
    bool write(const char* data, std::size_t size) override {
        out_.write(data, std::streamsize(size));
        return bool(out_);
    }
    bool close() {
        out_.close();
        return bool(out_);
    }

  private:
    std::ofstream out_;
};

// The compiled level's counts as the limits are checked against them.
LimitsEstimate countsOf(const CompiledLevel& level) {
    LimitsEstimate counts;
    counts.brushes = level.brushes;
    counts.brushSides = {LimitCount::Known::Counted, level.brushSides};
    counts.planes = {LimitCount::Known::Counted, level.planes};
    for (std::size_t k = 0; k < kTreeLimitCount; ++k) {
        counts.tree[k] = {LimitCount::Known::Counted, level.tree[k]};
    }
    counts.patches = {LimitCount::Known::Counted, level.patches};
    counts.lightData = {LimitCount::Known::Counted, level.lightBytes};
    return counts;
}

std::string u8(const fs::path& path) {
    return path.u8string();
}

}  // namespace

StageProgram stageProgram(const std::string& path, const TargetProfile& target, const char* stage) {
    const CompilerStage* found = findStage(target, stage);
    if (found == nullptr) return {"", std::string("has no ") + stage + " stage"};
    std::error_code error;
    // The compiler runs in a folder of its own: a relative path would not reach it there.
    const fs::path given = fs::absolute(fs::u8path(path), error);
    const fs::file_status status = fs::status(given, error);
    if (path.empty() || !fs::exists(status)) return {"", "no such compiler: no file or folder"};
    if (fs::is_regular_file(status) && oneProgram(target)) return {u8(given), ""};
    // A compiler of several programs is named by their folder, or by one of them.
    const fs::path folder = fs::is_directory(status) ? given : given.parent_path();
    if (const std::optional<fs::path> program = programIn(folder, found->program)) {
        return {u8(*program), ""};
    }
    const std::string where = fs::is_directory(status) ? "the folder" : "its folder";
    return {"", "no compiler: " + where + " holds no " + found->program};
}

std::string refusalLine(const std::string& log, const CompilerLog& rules,
                        const std::vector<std::string>& quoted) {
    const std::vector<std::string> all = lines(withoutQuoted(log, quoted));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        if (rules.banner != nullptr && line.find(rules.banner) != std::string::npos) {
            for (std::size_t next = i + 1; next < all.size(); ++next) {
                if (!trimmed(all[next]).empty()) return capped(trimmed(all[next]));
            }
            return capped(trimmed(line));
        }
        const bool marked =
            std::any_of(rules.refusals.begin(), rules.refusals.end(),
                        [&](const char* mark) { return holds(line, mark, rules.ignoreCase); });
        if (marked || (rules.brushComplaints && complainsOfABrush(line))) {
            return capped(trimmed(line));
        }
    }
    return "";
}

LevelCompiler::LevelCompiler(const CompilerAccess& access, const TargetProfile& target,
                             const std::atomic<bool>* cancel)
    : access_(access), target_(target), cancel_(cancel) {
    bsp_ = stageProgram(access.path, target, "bsp");
    if (!bsp_.problem.empty()) {
        throw CompilerFault{access.path, bsp_.problem};
    }
    const fs::path root = fs::u8path(access.scratchRoot);
    std::error_code error;
    fs::path folder;
    for (int n = 1; n < 10000; ++n) {
        folder = root / fs::u8path("morvane-compile-" + std::to_string(n));
        if (fs::create_directory(folder, error)) break;
        if (error) break;
        folder.clear();
    }
    if (folder.empty() || error) {
        throw CompilerFault{access.scratchRoot, "cannot make a folder in it to compile in" +
                                                    (error ? ": " + error.message() : "")};
    }
    const fs::path maps = folder / fs::u8path(gameProfile(target.game).mapFolder);
    fs::create_directories(maps, error);
    if (error) {
        fs::remove_all(folder, error);
        throw CompilerFault{access.scratchRoot, "cannot make a folder in it to compile in"};
    }
    folder_ = u8(folder);
    mapPath_ = u8(maps / "level.map");
    bspPath_ = u8(maps / "level.bsp");
    logPath_ = u8(folder / "compile.log");
}

LevelCompiler::~LevelCompiler() {
    std::error_code error;
    fs::remove_all(fs::u8path(folder_), error);
}

ProgramEnd LevelCompiler::runBsp() {
    ProgramCall call;
    call.program = bsp_.program;
    call.arguments = words(findStage(target_, "bsp")->arguments);
    call.arguments.push_back(u8(fs::relative(fs::u8path(mapPath_), fs::u8path(folder_))));
    call.folder = folder_;
    call.logFile = logPath_;
    call.timeLimit = kCompileSeconds;
    call.cancel = cancel_;
    return access_.run(call);
}

// A compile in a folder without room would fail for want of it, not for the level.
void LevelCompiler::checkRoom(std::uintmax_t mapBytes) const {
    std::error_code error;
    const fs::space_info space = fs::space(fs::u8path(folder_), error);
    if (!error && space.available >= std::max(kLeastRoom, mapBytes)) return;
    const std::string free =
        error ? "" : " (" + std::to_string(space.available >> 20) + " MB free)";
    throw CompilerFault{access_.scratchRoot, "too little room to compile in" + free};
}

CompileVerdict LevelCompiler::compile(const std::function<bool(ByteSink&)>& write,
                                      std::vector<std::string> quoted) {
    std::error_code error;
    fs::remove(fs::u8path(bspPath_), error);
    FileSink sink(fs::u8path(mapPath_));
    if (!write(sink) || !sink.close()) {
        checkRoom(0);
        throw CompilerFault{access_.scratchRoot, "cannot write the map to compile in it"};
    }
    checkRoom(fs::file_size(fs::u8path(mapPath_), error));
    quoted.push_back(folder_);
    const auto start = std::chrono::steady_clock::now();
    ProgramEnd end = runBsp();
    // A compiler on threads may crash once in hundreds of compiles of a map it takes
    // every other time: a crash is tried once more.
    if (end.how == ProgramEnd::How::Crashed) end = runBsp();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CompileVerdict verdict = judge(end, seconds, quoted);
    // A compile that failed for want of room says so, not that the level was refused.
    if (!verdict.compiled) checkRoom(0);
    return verdict;
}

CompileVerdict LevelCompiler::judge(const ProgramEnd& end, double seconds,
                                    const std::vector<std::string>& quoted) {
    const std::string& program = bsp_.program;
    switch (end.how) {
        case ProgramEnd::How::NotStarted:
            throw CompilerFault{program, "the compiler cannot be run: " + end.problem};
        case ProgramEnd::How::Crashed:
            throw CompilerFault{program,
                                "the compiler crashed on the level, twice (" + end.problem + ")"};
        case ProgramEnd::How::Cancelled:
            throw mesh::Cancelled();
        case ProgramEnd::How::TimedOut:
            throw CompilerFault{program, "the compiler did not finish within " +
                                             std::to_string(static_cast<int>(kCompileSeconds)) +
                                             " s"};
        case ProgramEnd::How::Exited:
            break;
    }
    CompileVerdict verdict;
    verdict.seconds = seconds;
    const std::string log = logEnds(fs::u8path(logPath_));
    verdict.refusal = refusalLine(log, gameProfile(target_.game).log, quoted);
    if (verdict.refusal.empty() && end.status != 0) {
        const std::string last = capped(lastLine(log));
        verdict.refusal = "it exited with status " + std::to_string(end.status) +
                          (last.empty() ? "" : "; its last line: " + last);
    }
    if (!verdict.refusal.empty()) return verdict;
    const std::optional<std::vector<std::uint8_t>> bsp =
        fileBytes(fs::u8path(bspPath_), kMostBytesRead);
    if (!bsp) {
        verdict.refusal = "it wrote no level";
        return verdict;
    }
    CompiledLevelRead read = readCompiledLevel(*bsp);
    if (!read.level) {
        throw CompilerFault{program,
                            "the compiler wrote a level that cannot be read: " + read.problem};
    }
    verdict.counts = read.level;
    verdict.breaches = brokenLimits(countsOf(*read.level), target_.limits);
    verdict.compiled = verdict.breaches.empty();
    return verdict;
}

}  // namespace morvane
