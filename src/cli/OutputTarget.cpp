#include "cli/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/InterruptCleanup.h"
#include "cli/Messages.h"
#include "mapfile/AtomicFileOutput.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr int kStandardOutput = 1;

#ifndef _WIN32

// N of /dev/fd/N: digits only.
int descriptorNumber(const std::string& digits) {
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoi(digits);
}

// A folder listing this process's own descriptors: on Linux /dev/fd, /proc/self/fd and
// /proc/thread-self/fd all resolve to /proc/PID/fd (or its thread's).
bool isOwnDescriptorFolder(const fs::path& folder) {
    std::error_code failure;
    const fs::path resolved = fs::canonical(folder, failure);
    if (failure) return false;
    for (const char* own : {"/dev/fd", "/proc/self/fd", "/proc/thread-self/fd"}) {
        std::error_code ownFailure;
        const fs::path ownResolved = fs::canonical(own, ownFailure);
        if (!ownFailure && ownResolved == resolved) return true;
    }
    return false;
}

// The descriptor a name stands for, at any step of its links, or -1.
int namedDescriptor(const std::string& name) {
    int descriptor = -1;
    fs::path file;
    std::error_code failure;
    followLinks(name, file, failure, [&](const fs::path& step) {
        if (!step.has_parent_path() || !isOwnDescriptorFolder(step.parent_path())) return false;
        descriptor = descriptorNumber(step.filename().string());
        return descriptor >= 0;
    });
    return descriptor;
}

#else

int namedDescriptor(const std::string&) {
    return -1;  // Windows names no descriptors
}

#endif

// Both name one descriptor, or a descriptor and a file are the same open file.
bool sameDescribed(const OutputTarget& a, const OutputTarget& b) {
#ifndef _WIN32
    const auto identify = [](const OutputTarget& target, struct stat& info) {
        return target.descriptor >= 0 ? fstat(target.descriptor, &info) == 0
                                      : stat(target.finalPath.c_str(), &info) == 0;
    };
    struct stat first {
    }, second{};
    if (identify(a, first) && identify(b, second)) {
        return !S_ISCHR(first.st_mode) && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }
#endif
    return a.descriptor == b.descriptor;
}

class DescriptorSink : public ByteSink {
  public:
    explicit DescriptorSink(int descriptor) : descriptor_(descriptor) {
#ifdef _WIN32
        _setmode(descriptor_, _O_BINARY);  // the map's CR LF as written
#endif
    }
    bool write(const char* data, std::size_t size) override {
        if (error_ == 0) error_ = writeWhole(descriptor_, data, size);
        return error_ == 0;
    }
    int error() const {
        return error_;
    }

  private:
    int descriptor_;
    int error_ = 0;
};

std::string failureLead(const AtomicFileOutput& file, const std::string& what) {
    switch (file.failedStep()) {
        case OutputStep::Create:
            return "Can't create file: ";
        case OutputStep::Replace:
            return "Can't replace file: ";
        case OutputStep::Write:
            break;
    }
    return "Error while writing " + what + ": ";
}

}  // namespace

OutputTarget resolveOutput(const std::string& name) {
    OutputTarget target;
    target.descriptor = name == "-" ? kStandardOutput : namedDescriptor(name);
    if (target.descriptor < 0) target.finalPath = resolvedFilePath(name);
    return target;
}

bool nameOneTarget(const std::string& first, const std::string& second) {
    const OutputTarget a = resolveOutput(first);
    const OutputTarget b = resolveOutput(second);
    if (a.descriptor >= 0 || b.descriptor >= 0) return sameDescribed(a, b);
    if (isWrittenDirectly(first)) return false;  // a device or a pipe
    std::error_code failure;
    if (fs::equivalent(a.finalPath, b.finalPath, failure)) return true;  // hard links too
    return !a.finalPath.empty() && a.finalPath == b.finalPath;
}

bool writesOverInput(const std::string& output, const std::string& input) {
    const OutputTarget written = resolveOutput(output);
    const OutputTarget read = resolveOutput(input);
    if (written.descriptor >= 0 || read.descriptor >= 0) return sameDescribed(written, read);
    return replacesFile(output, input);
}

std::FILE* reportStreamFor(const std::string& mapName, const std::string& previewName) {
    for (const std::string* name : {&mapName, &previewName}) {
        if (!name->empty() && resolveOutput(*name).descriptor == kStandardOutput) return stderr;
    }
    return stdout;
}

StagedOutput::StagedOutput(std::string name, std::string what)
    : name_(std::move(name)), what_(std::move(what)) {
    descriptor_ = resolveOutput(name_).descriptor;
}

StagedOutput::~StagedOutput() {
    discard();
}

bool StagedOutput::write(const std::function<bool(ByteSink&)>& write) {
    if (descriptor_ >= 0) {
        DescriptorSink sink(descriptor_);
        if (write(sink)) return true;
        printError(name_ == "-" ? "standard output" : name_,
                   "Error while writing " + what_ + ": " +
                       std::strerror(sink.error() ? sink.error() : EIO));
        return false;
    }
    cleanup_ = std::make_unique<InterruptCleanup>(name_);
    file_ = std::make_unique<AtomicFileOutput>(name_, cleanup_.get());
    if (!file_->open()) return fail(failureLead(*file_, what_));
    InterruptibleSink sink(file_->sink());
    // An interrupted write ends the process in the failure's discard.
    return write(sink) || fail(failureLead(*file_, what_));
}

bool StagedOutput::commit() {
    if (!file_) return descriptor_ >= 0;
    return file_->commit() || fail(failureLead(*file_, what_));
}

void StagedOutput::discard() {
    if (file_) file_->discard();
}

bool StagedOutput::writtenDirectly() const {
    return descriptor_ >= 0 || (file_ && file_->writesDirectly());
}

bool StagedOutput::fail(const std::string& lead) {
    file_->discard();
    printError(name_, lead + file_->errorText());
    return false;
}

bool writeToTarget(const std::string& name, const std::string& what,
                   const std::function<bool(ByteSink&)>& write) {
    StagedOutput output(name, what);
    return output.write(write) && output.commit();
}

}  // namespace morvane
