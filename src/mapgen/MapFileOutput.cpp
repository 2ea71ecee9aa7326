#include "mapgen/MapFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace morvane {
namespace {

#ifdef _WIN32
constexpr int kBinary = O_BINARY;
int processId() {
    return _getpid();
}
#else
constexpr int kBinary = 0;
int processId() {
    return static_cast<int>(getpid());
}
#endif

std::atomic<unsigned> temporaryCounter{0};

bool existsAsNonRegular(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Keeps the permission bits of a map being replaced.
int targetMode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return static_cast<int>(info.st_mode & 0777);
    return 0666;
}

std::FILE* openExclusive(const std::string& path, int mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kBinary, mode);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

bool MapFileOutput::FileSink::write(const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, file) == size) return true;
    if (writeError == 0) writeError = errno != 0 ? errno : EIO;
    return false;
}

MapFileOutput::MapFileOutput(std::string targetPath) : target_(std::move(targetPath)) {}

MapFileOutput::~MapFileOutput() {
    discard();
}

bool MapFileOutput::open() {
    if (existsAsNonRegular(target_)) {
        sink_.file = std::fopen(target_.c_str(), "wb");
    } else {
        const int mode = targetMode(target_);
        for (int attempt = 0; attempt < 100 && sink_.file == nullptr; ++attempt) {
            temporary_ = target_ + ".tmp" + std::to_string(processId()) + "-" +
                         std::to_string(temporaryCounter++);
            sink_.file = openExclusive(temporary_, mode);
            if (sink_.file == nullptr && errno != EEXIST) break;
        }
    }
    if (sink_.file == nullptr) {
        error_ = std::strerror(errno);
        temporary_.clear();
        return false;
    }
    return true;
}

bool MapFileOutput::commit() {
    if (sink_.file == nullptr) return false;
    const bool written =
        sink_.writeError == 0 && std::fflush(sink_.file) == 0 && std::ferror(sink_.file) == 0;
    if (!written) error_ = std::strerror(sink_.writeError != 0 ? sink_.writeError : errno);
    const bool closed = std::fclose(sink_.file) == 0;
    if (written && !closed) error_ = std::strerror(errno);
    sink_.file = nullptr;
    if (!written || !closed) return false;
    if (temporary_.empty()) return true;
    std::error_code failure;
    std::filesystem::rename(temporary_, target_, failure);
    if (failure) {
        error_ = failure.message();
        return false;
    }
    temporary_.clear();
    return true;
}

void MapFileOutput::discard() {
    if (sink_.file != nullptr) {
        std::fclose(sink_.file);
        sink_.file = nullptr;
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace morvane
