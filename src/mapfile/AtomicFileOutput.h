// A file that appears whole or not at all: the map, the preview picture. The bytes go
// to a temporary file that is renamed over the target once every write and the close
// succeeded; a failure leaves the target as it was and no temporary file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "mapfile/ByteSink.h"

namespace morvane {

// Told where the temporary file is while it exists, so that a front end can remove it
// when the process is stopped part-way (from a signal handler, say).
class TemporaryFileHook {
  public:
    virtual ~TemporaryFileHook() = default;
    // Around the changes a stop must not split: the temporary file appearing and the hook
    // being told of it; the rename over the target and the hook being told. A front end
    // holds its stops back in between, so that it neither misses a file that exists nor
    // calls a replaced target not written.
    virtual void changeStarts() {}
    virtual void changeEnds() {}
    virtual void temporaryCreated(const std::string& path) = 0;
    // Renamed over the target (`replacedTarget`) or removed.
    virtual void temporaryGone(bool replacedTarget) = 0;
};

// The part of an output that failed.
enum class OutputStep {
    Create,   // making a file whose name does not exist yet, or opening a device
    Replace,  // replacing the existing file: the new file beside it, its bits, the rename
    Write,    // a write or the close
};

// A symbolic link is followed to the file it names (or would name), and the temporary
// is made in that file's folder, so the link stays and the file keeps its permission
// bits. A target that exists and is not a regular file (a device, a pipe) is written
// directly and never replaced. Call open(), write through sink(), then commit().
class AtomicFileOutput : private ByteSink {
  public:
    explicit AtomicFileOutput(std::string targetPath, TemporaryFileHook* hook = nullptr);
    ~AtomicFileOutput() override;  // discards unless committed
    AtomicFileOutput(const AtomicFileOutput&) = delete;
    AtomicFileOutput& operator=(const AtomicFileOutput&) = delete;

    bool open();
    ByteSink& sink() { return *this; }
    // Closes and puts the file in place. False when anything failed on the way; the
    // target is then as it was before and the temporary file is gone.
    bool commit();
    // Closes and removes the temporary file now; the target stays as it was.
    void discard();
    // Why open(), a write or commit() failed, as the system words it, with what that
    // means for the replacement where it is not plain; empty until then.
    const std::string& errorText() const { return error_; }
    // Which step errorText() is about.
    OutputStep failedStep() const { return failedStep_; }
    // Opened as a device or a pipe: its bytes went out as they were written.
    bool writesDirectly() const { return direct_; }

  private:
    bool write(const char* data, std::size_t size) override;
    bool openTemporary(const std::filesystem::path& folder, int mode);
    bool closeFile();
    void fail(int code);
    void fail(const std::string& text);

    std::string target_;
    TemporaryFileHook* hook_;
    std::string replaced_;   // the file the temporary is renamed to, links followed
    std::string temporary_;  // empty when writing the target directly
    int fd_ = -1;
    bool direct_ = false;
    std::string error_;
    OutputStep step_ = OutputStep::Create;       // the one under way
    OutputStep failedStep_ = OutputStep::Write;  // until something fails: a write cut short
};

// The file a name stands for: links on it followed, its folder resolved, whether or not
// the file exists yet (the name tidied where the working folder has no absolute name);
// empty when the links can't be followed.
std::string resolvedFilePath(const std::string& name);

// True when putting a file in place at `output` would destroy the file `input` names:
// one file once links and the folder are resolved, or two names of one file that has a
// single link (a case-insensitive folder, a bind mount). A hard link of the input is no
// such name: the new file replaces the link, and the input stays.
bool replacesFile(const std::string& output, const std::string& input);

// Writes all `size` bytes to the open descriptor, in pieces the system takes, again after
// an interrupted call. 0, or the errno of the write that failed (EIO for one that wrote
// nothing).
int writeWhole(int descriptor, const char* data, std::size_t size);

// True for a device or a pipe, which AtomicFileOutput writes directly.
bool isWrittenDirectly(const std::string& path);

// The file `path` names once the links on its last component are followed, whether or
// not it exists: a dangling link names the file to create. With `stopAt`, the walk ends
// at the first name it holds for. False, with `failure`, for a loop or an unreadable link.
bool followLinks(const std::string& path, std::filesystem::path& file, std::error_code& failure,
                 const std::function<bool(const std::filesystem::path&)>& stopAt = {});

}  // namespace morvane
