/*
 * Mounts a tmpfs in a private mount namespace, then fills it, frees it and remounts it on request.
 * Mount has to come first, since it sets the root and the options that the other calls use. The
 * full and readOnly flags record the current state, so asking for a state already reached returns
 * without touching the file system.
 */
#include "tools/crash/FileSystemFaults.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace crash {

namespace {

constexpr const char* FILLER = ".filler";

// Closes before testing the stream, because buffered text may reach the kernel, and be refused,
// only at the close.
bool WriteFile(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace

bool FileSystemFaults::Mount(const std::filesystem::path& mountPoint, uint64_t bytes, std::string& error) {
    // Read before unshare: in a new user namespace without a mapping, getuid gives the overflow
    // id, which is no use for the maps below.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        // Not root: become root of a user namespace of our own, which may mount what it owns.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            error = Errno("no private mount namespace (needs root or user namespaces)");
            return false;
        }
        // An unprivileged process may write gid_map only once setgroups is denied, so that write
        // comes first. For uid 1000 the uid map reads "0 1000 1": one id, 0 inside and 1000
        // outside.
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            error = "cannot map this user into its own user namespace";
            return false;
        }
    }
    // Nothing mounted here may reach the machine's own mount table.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error = Errno("cannot make the mounts private");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(mountPoint, ec);
    root = std::filesystem::absolute(mountPoint, ec);
    // Kept as a member because Remount passes the same size and mode again.
    options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tollvane-crash", root.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        error = Errno("cannot mount a file system at " + root.string());
        return false;
    }
    return true;
}

bool FileSystemFaults::Fill(std::string& error) {
    if (full) return true;
    const std::filesystem::path file = root / FILLER;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot fill " + root.string());
        return false;
    }
    // Big pieces first, then pages, until not one more page fits.
    std::vector<char> zeros(1 << 20, 0);
    for (size_t piece : {zeros.size(), size_t{4096}}) {
        // A short or failed write ends the round for this piece size; the 4096-byte round then
        // takes what room is left.
        while (::write(fd, zeros.data(), piece) == static_cast<ssize_t>(piece)) {
        }
    }
    ::close(fd);
    full = true;
    return true;
}

void FileSystemFaults::Free() {
    if (!full) return;
    std::error_code ec;
    std::filesystem::remove(root / FILLER, ec);
    full = false;
}

bool FileSystemFaults::Remount(bool rdonly, std::string& error) {
    if (mount("tollvane-crash", root.c_str(), "tmpfs", MS_REMOUNT | (rdonly ? MS_RDONLY : 0), options.c_str()) != 0) {
        error = Errno(std::string("cannot remount ") + root.string() + (rdonly ? " read-only" : " writable"));
        return false;
    }
    readOnly = rdonly;
    return true;
}

bool FileSystemFaults::MakeReadOnly(std::string& error) {
    return readOnly || Remount(true, error);
}

bool FileSystemFaults::MakeWritable(std::string& error) {
    return !readOnly || Remount(false, error);
}

} // namespace crash
