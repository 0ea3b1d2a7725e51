#pragma once
// One game per data folder: an advisory lock on a file in the folder, held for the life of the
// process. The system drops it when the process ends, however it ends (a kill included), so a lock
// is never left behind; the file keeps the holder's process id for the message of the one refused.
//   DataFolderLock lock;  std::string holder, error;
//   if (lock.Acquire(dir, holder, error) == DataFolderLock::Result::InUse) ... // say so and stop
#include <filesystem>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "instance.lock";

    enum class Result {
        Locked,      // this process holds the folder now
        InUse,       // another process holds it; `holder` is its process id when the file says
        Unavailable, // no lock can be made there (a read-only folder); `error` says why
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on `dir` (which must exist) without waiting.
    Result Acquire(const std::filesystem::path& dir, std::string& holder, std::string& error);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace engine
