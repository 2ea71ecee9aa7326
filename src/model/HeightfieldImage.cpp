#include "model/HeightfieldImage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace morvane {
namespace {

void freeBlock(void* block) {
    std::free(block);
}

bool isDirectory(std::FILE* file) {
    struct stat info {};
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool SampleStore::allocateFixed(std::size_t bytes) {
    memory_ = {static_cast<std::uint8_t*>(std::malloc(bytes)), freeBlock};
    fixedCapacity_ = memory_ ? bytes : 0;
    return memory_ != nullptr;
}

std::uint8_t* SampleStore::reserve(std::size_t bytes) {
    if (isFixed()) return bytes <= fixedCapacity_ ? memory_.get() : nullptr;
    memory_.reset();  // before the new block, so that the two are never held at once
    memory_ = {static_cast<std::uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes)), freeBlock};
    return memory_.get();
}

void SampleStore::shrink(std::size_t bytes) {
    if (isFixed() || memory_ == nullptr || bytes == 0) return;
    // realloc keeps the block when it cannot give the end back; nothing is lost then.
    if (void* smaller = std::realloc(memory_.get(), bytes)) {
        memory_.release();
        memory_.reset(static_cast<std::uint8_t*>(smaller));
    }
}

bool HeightfieldImage::allocateBuffer() {
    return samples.allocateFixed(kFixedStoreBytes);
}

std::uint64_t HeightfieldImage::pixelLimit(std::int32_t sampleBytes) const {
    if (samples.isFixed()) return samples.fixedCapacity() / std::uint64_t(sampleBytes);
    return kMaxLargeImagePixels;
}

FileSource::FileSource(const char* path) : file_(std::fopen(path, "rb")) {
    if (file_ == nullptr) {
        // Windows refuses to open a folder as "Permission denied"; say what it is.
        struct stat info {};
        const int reason = stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : errno;
        openError_ = std::strerror(reason);
    } else if (isDirectory(file_)) {
        std::fclose(file_);
        file_ = nullptr;
        openError_ = std::strerror(EISDIR);
    }
}

FileSource::~FileSource() {
    if (file_ != nullptr) std::fclose(file_);
}

std::size_t FileSource::read(std::uint8_t* destination, std::size_t capacity) {
    return std::fread(destination, 1, capacity, file_);
}

bool FileSource::readFailed() const {
    return std::ferror(file_) != 0;
}

}  // namespace morvane
