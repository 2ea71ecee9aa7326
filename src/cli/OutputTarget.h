// Where the command line's outputs (the map, the preview picture) go, decided from the
// name before anything is written. `-`, and a name of one of the process's own open
// descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, also through
// links), is written through that descriptor as it is, appended where it appends, and
// never replaced. Any other name is a file that AtomicFileOutput puts in place whole.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "mapfile/AtomicFileOutput.h"
#include "mapfile/ByteSink.h"

namespace morvane {

struct OutputTarget {
    int descriptor = -1;    // 0 or more: written through this open descriptor
    std::string finalPath;  // otherwise the file written: links on the name followed,
                            // the folder resolved, whether or not the file exists yet
};

OutputTarget resolveOutput(const std::string& name);

// True when the two names would write one file or descriptor. A character device such
// as the null device takes both outputs without harm.
bool nameOneTarget(const std::string& first, const std::string& second);

// True when writing `output` would destroy the file `input` names: replacesFile(), or
// one open file through a descriptor.
bool writesOverInput(const std::string& output, const std::string& input);

// Where the summary goes: standard error when the map or the picture goes to standard
// output (an empty name: no such output).
std::FILE* reportStreamFor(const std::string& mapName, const std::string& previewName);

class InterruptCleanup;

// One output of a run, written now and put in place by commit(), so that a run of two
// outputs puts neither in place before both are complete. A file is written to a
// temporary file beside it, which an interrupt or discard() removes; a descriptor, a
// device or a pipe is written as it goes and has nothing to hold back. On failure one
// line on standard error names the output and says what failed and why.
class StagedOutput {
  public:
    // `what` is the thing written ("map file").
    StagedOutput(std::string name, std::string what);
    ~StagedOutput();
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    bool write(const std::function<bool(ByteSink&)>& write);
    bool commit();
    // The file stays as it was; nothing is said.
    void discard();
    // Written as it went: a failure later cannot take it back.
    bool writtenDirectly() const;

  private:
    bool fail(const std::string& lead);

    std::string name_;
    std::string what_;
    int descriptor_ = -1;
    std::unique_ptr<InterruptCleanup> cleanup_;
    std::unique_ptr<AtomicFileOutput> file_;
};

// Writes one output through `write` and puts it in place.
bool writeToTarget(const std::string& name, const std::string& what,
                   const std::function<bool(ByteSink&)>& write);

}  // namespace morvane
