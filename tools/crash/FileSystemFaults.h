#pragma once
// A small file system of the harness's own, on which the players' data folders live, so that it can
// fill up and turn read-only while a game runs on it. It is a tmpfs mounted in a mount namespace of the
// harness's own (as root, or as root of a user namespace of its own), seen by the games it starts and
// by nothing else on the machine; it goes when the harness ends.
#include <cstdint>
#include <filesystem>
#include <string>

namespace crash {

class FileSystemFaults {
public:
    // Mounts a `bytes`-sized file system at `mountPoint` (made if missing). False with `error` when the
    // machine allows no private mount (neither root nor user namespaces). Call before any thread starts.
    bool Mount(const std::filesystem::path& mountPoint, uint64_t bytes, std::string& error);

    // Fills every free byte with a file of its own; Free removes it.
    bool Fill(std::string& error);
    void Free();
    bool Full() const { return full; }

    // Remounts it read-only (only when no file on it is open for writing) and back.
    bool MakeReadOnly(std::string& error);
    bool MakeWritable(std::string& error);
    bool ReadOnly() const { return readOnly; }

    const std::filesystem::path& Root() const { return root; }

private:
    bool Remount(bool rdonly, std::string& error);

    std::filesystem::path root;
    std::string options;
    bool full = false;
    bool readOnly = false;
};

} // namespace crash
