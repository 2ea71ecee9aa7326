#include "mapfile/AtomicFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace morvane {
namespace {

namespace fs = std::filesystem;

// O_EXCL also refuses a name that is a link, so the temporary is never made elsewhere.
#ifdef _WIN32
constexpr int kDirectFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
constexpr int kTemporaryFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
int processId() {
    return _getpid();
}
#else
constexpr int kDirectFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr int kTemporaryFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
int processId() {
    return static_cast<int>(getpid());
}
#endif

constexpr int kNewFileMode = 0666;  // less the umask, as for any new file
constexpr int kPrivateMode = 0600;  // until the replaced file's bits are set
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;  // fits Windows' unsigned count
constexpr int kMostLinks = 40;                               // the kernel's own limit
constexpr int kTemporaryNameAttempts = 100;

// A device or a pipe (`existing`, null when stat() found nothing). Windows' stat() does
// not find device names such as NUL, so there the opened file is asked as well.
bool isDeviceOrPipe(const std::string& path, const struct stat* existing) {
    if (existing != nullptr) return !S_ISREG(existing->st_mode);
#ifdef _WIN32
    const int fd = ::open(path.c_str(), O_WRONLY | O_BINARY);
    if (fd < 0) return false;
    struct stat opened {};
    const bool device = fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode);
    ::close(fd);
    return device;
#else
    (void)path;
    return false;
#endif
}

// A short name of its own, so that a target name of the longest length still works.
fs::path temporaryName(int attempt) {
    return ".morvane-" + std::to_string(processId()) + "-" + std::to_string(attempt) + ".tmp";
}

// The replaced file's owner (where we may) and permission bits exactly, not as the
// umask would have them. 0, or the errno of the failure.
int keepOwnerAndMode(int fd, const struct stat& existing) {
#ifdef _WIN32
    (void)fd;  // Windows files carry no such bits
    (void)existing;
    return 0;
#else
    // Owner first, since a change of owner clears set-ID bits.
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        // Only root may give a file away: anyone else's replacement stays theirs.
    }
    return fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
#endif
}

// A file its user may not write is one they mean to keep: a shell's `>` and cp refuse it
// too, though replacing it needs only the folder's permission. Root may write any file.
bool isReadOnlyForUser(const std::string& path) {
#ifdef _WIN32
    return _access(path.c_str(), 2) != 0 && errno == EACCES;
#else
    return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
#endif
}

bool refusedByPermissions(int code) {
    return code == EACCES || code == EPERM;
}

// In a sticky folder only a file's owner (or the folder's) may rename or remove it.
bool isSticky(const fs::path& folder) {
#ifdef S_ISVTX
    struct stat info {};
    const std::string name = folder.empty() ? "." : folder.string();
    return stat(name.c_str(), &info) == 0 && (info.st_mode & S_ISVTX) != 0;
#else
    (void)folder;  // Windows folders have no such bit
    return false;
#endif
}

// The hook's changeStarts() and changeEnds() around a scope.
class HookChange {
  public:
    explicit HookChange(TemporaryFileHook* hook) : hook_(hook) {
        if (hook_ != nullptr) hook_->changeStarts();
    }
    ~HookChange() {
        if (hook_ != nullptr) hook_->changeEnds();
    }
    HookChange(const HookChange&) = delete;
    HookChange& operator=(const HookChange&) = delete;

  private:
    TemporaryFileHook* hook_;
};

}  // namespace

bool followLinks(const std::string& path, fs::path& file, std::error_code& failure,
                 const std::function<bool(const fs::path&)>& stopAt) {
    file = path;
    for (int links = 0;; ++links) {
        if (stopAt && stopAt(file)) return true;
        const fs::file_status status = fs::symlink_status(file, failure);
        if (status.type() == fs::file_type::not_found) failure.clear();
        if (failure) return false;
        if (!fs::is_symlink(status)) return true;
        if (links == kMostLinks) {
            failure = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return false;
        }
        const fs::path next = fs::read_symlink(file, failure);
        if (failure) return false;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
}

std::string resolvedFilePath(const std::string& name) {
    fs::path file;
    std::error_code failure;
    if (!followLinks(name, file, failure)) return {};
    const fs::path folder =
        fs::weakly_canonical(fs::absolute(file, failure).parent_path(), failure);
    // A working folder deeper than the system's longest path has no absolute name: the
    // name as given, tidied, still tells two names of one file apart from two files.
    if (failure) return file.lexically_normal().string();
    return (folder / file.filename()).string();
}

bool replacesFile(const std::string& output, const std::string& input) {
    const std::string written = resolvedFilePath(output);
    const std::string read = resolvedFilePath(input);
    if (written.empty() || read.empty()) return false;
    if (written == read) return true;
    std::error_code failure;
    if (!fs::equivalent(written, read, failure)) return false;
    return fs::hard_link_count(read, failure) == 1 && !failure;
}

bool isWrittenDirectly(const std::string& path) {
    struct stat existing {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    return isDeviceOrPipe(path, exists ? &existing : nullptr);
}

AtomicFileOutput::AtomicFileOutput(std::string targetPath, TemporaryFileHook* hook)
    : target_(std::move(targetPath)), hook_(hook) {}

AtomicFileOutput::~AtomicFileOutput() {
    discard();
}

bool AtomicFileOutput::open() {
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (isDeviceOrPipe(target_, exists ? &existing : nullptr)) {
        fd_ = ::open(target_.c_str(), kDirectFlags, kNewFileMode);
        if (fd_ < 0) fail(errno);
        direct_ = true;
        step_ = OutputStep::Write;
        return fd_ >= 0;
    }
    step_ = exists ? OutputStep::Replace : OutputStep::Create;
    fs::path file;
    std::error_code failure;
    if (!followLinks(target_, file, failure)) {
        fail(failure.message());
        return false;
    }
    replaced_ = file.string();
    if (exists && isReadOnlyForUser(replaced_)) {
        fail("The file is read-only");
        return false;
    }
    if (!openTemporary(file.parent_path(), exists ? kPrivateMode : kNewFileMode)) return false;
    if (exists) {
        const int problem = keepOwnerAndMode(fd_, existing);
        if (problem != 0) {
            fail(problem);
            discard();
            return false;
        }
    }
    step_ = OutputStep::Write;
    return true;
}

bool AtomicFileOutput::openTemporary(const std::filesystem::path& folder, int mode) {
    const HookChange change(hook_);
    int code = EEXIST;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && code == EEXIST; ++attempt) {
        const std::string path = (folder / temporaryName(attempt)).string();
        fd_ = ::open(path.c_str(), kTemporaryFlags, mode);
        if (fd_ >= 0) {
            temporary_ = path;
            if (hook_ != nullptr) hook_->temporaryCreated(temporary_);
            return true;
        }
        code = errno;
    }
    fail(code);
    // A file that may be written can still not be replaced: the new one is made in the
    // folder, which its permissions decide.
    if (step_ == OutputStep::Replace && refusedByPermissions(code)) {
        error_ += " (the file is replaced by a new one made in its folder, which must be writable)";
    }
    return false;
}

int writeWhole(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const auto count = static_cast<unsigned>(std::min(size, kLargestWrite));
        const auto written = ::write(descriptor, data, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

bool AtomicFileOutput::write(const char* data, std::size_t size) {
    if (fd_ < 0 || !error_.empty()) return false;
    const int problem = writeWhole(fd_, data, size);
    if (problem != 0) fail(problem);
    return problem == 0;
}

bool AtomicFileOutput::commit() {
    if (fd_ < 0 && error_.empty()) fail(EBADF);  // never opened
    if (!error_.empty() || !closeFile()) {
        discard();
        return false;
    }
    if (temporary_.empty()) return true;
    struct stat existing {};
    step_ = stat(replaced_.c_str(), &existing) == 0 ? OutputStep::Replace : OutputStep::Create;
    const HookChange change(hook_);
    std::error_code failure;
    fs::rename(temporary_, replaced_, failure);
    if (failure) {
        fail(failure.message());
        if (step_ == OutputStep::Replace && refusedByPermissions(failure.value()) &&
            isSticky(fs::path(replaced_).parent_path())) {
            error_ += " (the folder is sticky: only the file's owner may replace it)";
        }
        discard();
        return false;
    }
    temporary_.clear();
    if (hook_ != nullptr) hook_->temporaryGone(true);
    return true;
}

void AtomicFileOutput::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (temporary_.empty()) return;
    std::remove(temporary_.c_str());
    temporary_.clear();
    if (hook_ != nullptr) hook_->temporaryGone(false);
}

// close() reports what some file systems only find out at the end (NFS, quotas).
bool AtomicFileOutput::closeFile() {
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) fail(errno);
    return closed;
}

void AtomicFileOutput::fail(int code) {
    fail(std::string(std::strerror(code)));
}

void AtomicFileOutput::fail(const std::string& text) {
    if (!error_.empty()) return;
    error_ = text;
    failedStep_ = step_;
}

}  // namespace morvane
