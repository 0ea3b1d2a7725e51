/*
 * Keeps a file of lines open for appending and repairs its end on opening. Open looks backwards
 * for the last newline, cuts off whatever follows it, and keeps the descriptor only when that has
 * worked. Append then writes through that descriptor and can wait for the disk, leaving the reason
 * for a failure in lastError.
 */
#include "engine/app/AppendOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Reads errno, so it has to run straight after the failed call, before a close can overwrite it.
std::string Reason(const std::filesystem::path& file, const char* what) {
    return file.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

// Offset just past the last newline (0 when there is none): where a torn last line begins.
bool EndOfLastLine(int fd, off_t size, off_t& end) {
    char buf[4096];
    off_t at = size;
    while (at > 0) {
        const off_t chunk = at < static_cast<off_t>(sizeof buf) ? at : static_cast<off_t>(sizeof buf);
        // Steps back a block at a time: a 5000-byte file is read as 4096 bytes at 904, then 904
        // bytes at 0.
        at -= chunk;
        ssize_t got = pread(fd, buf, static_cast<size_t>(chunk), at);
        if (got != chunk) return false;
        for (off_t i = chunk; i > 0; --i) {
            if (buf[i - 1] == '\n') {
                // The newline is at offset at + i - 1, so this is the byte after it. For "ab\ncd",
                // i = 3 and the end is 3, which drops "cd".
                end = at + i;
                return true;
            }
        }
    }
    end = 0;
    return true;
}

} // namespace

AppendOnlyFile::~AppendOnlyFile() {
    Close();
}

bool AppendOnlyFile::Open(const std::filesystem::path& file, std::string& error) {
    Close();
    std::error_code ec;
    // Asked before opening, because O_CREAT would make the answer yes every time.
    const bool existed = std::filesystem::exists(file, ec);
    int f = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0) {
        error = Reason(file, "cannot be opened for appending");
        return false;
    }
    struct stat st {};
    if (fstat(f, &st) != 0) {
        error = Reason(file, "cannot be read");
        ::close(f);
        return false;
    }
    off_t end = 0;
    if (st.st_size > 0) {
        if (!EndOfLastLine(f, st.st_size, end)) {
            error = Reason(file, "cannot be read");
            ::close(f);
            return false;
        }
        // The cut is synced before any new line can be appended after it.
        if (end != st.st_size && (ftruncate(f, end) != 0 || fsync(f) != 0)) {
            error = Reason(file, "its cut-off last line cannot be removed");
            ::close(f);
            return false;
        }
    }
    if (!existed) {
        // The new name must survive a crash as well as the lines written under it.
        std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d >= 0) {
            fsync(d);
            ::close(d);
        }
    }
    // Stored last, so a failed Open leaves the object closed.
    fd = f;
    path = file;
    return true;
}

void AppendOnlyFile::Close() {
    // Makes repeated calls harmless; Open and the destructor call this without checking.
    if (fd < 0) return;
    ::close(fd);
    fd = -1;
}

bool AppendOnlyFile::Append(std::string_view text, bool sync) {
    if (fd < 0) {
        lastError = "not open";
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // A write may take only part of the text, so the loop goes on from where it stopped. A
        // call interrupted by a signal before writing anything is repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError = Reason(path, "cannot be written");
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Also reached with empty text, which makes an empty synced Append a plain flush of earlier
    // writes.
    if (sync && fdatasync(fd) != 0) {
        lastError = Reason(path, "cannot be synced");
        return false;
    }
    return true;
}

} // namespace engine
