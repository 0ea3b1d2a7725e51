#include "engine/app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The process id the file names, or "" when it names none (the holder has not written it yet).
std::string ReadHolder(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    std::string text;
    for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i)
        text += buf[i];
    return text;
}

} // namespace

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const std::filesystem::path& dir, std::string& holder,
                                               std::string& error) {
    Release();
    holder.clear();
    const std::filesystem::path file = dir / FILE_NAME;
    bool writable = true;
    int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        // A folder we may not write to: a lock file that is there can still be held, read-only.
        writable = false;
        f = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (f < 0) {
        error = file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    while (flock(f, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        if (err == EWOULDBLOCK) holder = ReadHolder(f);
        ::close(f);
        if (err == EWOULDBLOCK) return Result::InUse;
        error = file.string() + ": " + std::strerror(err);
        return Result::Unavailable;
    }
    if (writable) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Best effort: the lock itself keeps a second game out, the number only names us to it.
        const bool named = ftruncate(f, 0) == 0 && pwrite(f, pid.data(), pid.size(), 0) ==
                                                       static_cast<ssize_t>(pid.size());
        (void)named;
    }
    fd = f;
    return Result::Locked;
}

void DataFolderLock::Release() {
    if (fd < 0) return;
    ::close(fd); // closing drops the lock
    fd = -1;
}

} // namespace engine
