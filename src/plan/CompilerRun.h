// The mapper's own compiler run on a planned level: where its programs are, how its bsp
// stage is run (the program, its options and the folders it wants, from the profiles), what
// its log says, and what the level it wrote holds. The front end passes in how a program is
// run on its platform and the folder where the compiles may work.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compiler/CompiledLevel.h"
#include "compiler/CompilerLimit.h"
#include "games/GameProfile.h"
#include "games/TargetProfile.h"
#include "mapfile/ByteSink.h"

namespace morvane {

// One program to run: in `folder`, its standard output and error both into `logFile`.
struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
    std::string logFile;
    double timeLimit = 0;                       // seconds; past it the program is stopped
    const std::atomic<bool>* cancel = nullptr;  // once set, the program is stopped
    // Told the process's id once it runs and 0 once it ended, for a front end that must
    // stop it when it is itself interrupted; may be empty.
    std::function<void(std::int64_t)> running;
};

struct ProgramEnd {
    enum class How { Exited, Crashed, TimedOut, Cancelled, NotStarted };
    How how = How::NotStarted;
    std::int64_t status = 0;  // its exit status, or what ended it (a signal, an exception code)
    std::string problem;      // NotStarted and Crashed: why, in the system's words
};

// How the front end's platform runs a program, to its end.
using RunProgram = std::function<ProgramEnd(const ProgramCall&)>;

// What the front end gives for the compiler to be run.
struct CompilerAccess {
    std::string path;         // the program, or the folder of a compiler of several programs
    std::string scratchRoot;  // a folder the compiles may work in, each in a folder of its own
    RunProgram run;
};

// The program that runs a stage of the target's compiler, or why there is none.
struct StageProgram {
    std::string program;
    std::string problem;  // "no such file or folder", "holds no qbsp"
};
StageProgram stageProgram(const std::string& path, const TargetProfile& target, const char* stage);

// The line of the compiler's log that says it refused the map (its message, after a line
// that only heralds it), at most kMostRefusalLength characters; empty when none does. The
// level's own words (`quoted`: its folder, texture names, key values), which the compiler
// echoes, are no refusal, whatever they hold.
std::string refusalLine(const std::string& log, const CompilerLog& rules,
                        const std::vector<std::string>& quoted = {});
constexpr std::size_t kMostRefusalLength = 160;

// A compile of one level's map by the bsp stage: whether the compiler and the engines take
// it, and what it holds.
struct CompileVerdict {
    bool compiled = false;
    // Why not: the compiler's own line, or the engines' limit its level breaks.
    std::string refusal;
    std::optional<CompiledLevel> counts;  // where the compiler wrote a level that was read
    std::vector<LimitBreach> breaches;    // the limits its counts break, in table order
    double seconds = 0;
};

// Why the compiler could not judge the level: it could not be run, crashed, or wrote what
// cannot be read; `file` is the program (or the folder) at fault.
struct CompilerFault {
    std::string file;
    std::string text;
};

// The level's map compiled by the target's bsp stage in a folder of its own under the
// access's scratch root, which is removed after. Throws CompilerFault, or mesh::Cancelled
// when `cancel` was set.
class LevelCompiler {
  public:
    LevelCompiler(const CompilerAccess& access, const TargetProfile& target,
                  const std::atomic<bool>* cancel);
    ~LevelCompiler();
    LevelCompiler(const LevelCompiler&) = delete;
    LevelCompiler& operator=(const LevelCompiler&) = delete;

    // Writes the map with `write` (false: it could not be written) and compiles it.
    // `quoted`: the level's words the compiler may echo (refusalLine).
    CompileVerdict compile(const std::function<bool(ByteSink&)>& write,
                           std::vector<std::string> quoted);
    const std::string& program() const { return bsp_.program; }

  private:
    ProgramEnd runBsp();
    CompileVerdict judge(const ProgramEnd& end, double seconds,
                         const std::vector<std::string>& quoted);
    void checkRoom(std::uintmax_t mapBytes) const;

    const CompilerAccess& access_;
    const TargetProfile& target_;
    const std::atomic<bool>* cancel_;
    StageProgram bsp_;
    std::string folder_;  // the scratch folder of its own
    std::string mapPath_, bspPath_, logPath_;
};

}  // namespace morvane
