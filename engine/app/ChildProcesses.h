#pragma once
// Other programs run as children of this one (mostly this executable again, for work that needs a
// process of its own): started from an argument vector, never through a shell, with standard output
// and error going to files; then waited for. Children still running when the set is destroyed are
// ended (SIGTERM) and reaped.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ChildProcesses {
public:
    struct Ended {
        int id = 0;        // the caller's id given to Start
        int exitCode = -1; // -1 when a signal ended it
        int signal = 0;    // the signal that ended it, or 0
    };

    ChildProcesses() = default;
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts argv[0] (a path) with `argv`; the child inherits the environment, its standard input
    // reads nothing, its output and errors go to `out` and `err` (created or truncated). False with
    // `error` set when it could not be started.
    bool Start(int id, const std::vector<std::string>& argv, const std::filesystem::path& out,
               const std::filesystem::path& err, std::string& error);
    // The next child that has ended, waiting at most `timeoutSeconds` for one; none when no child
    // ended within that time or none is running.
    std::optional<Ended> WaitOne(double timeoutSeconds);
    size_t Running() const { return running.size(); }

    // The file of the executable this process runs (for starting it again).
    static std::filesystem::path SelfExecutable();
    // The processor cores this process may run on (at least 1).
    static int CoreCount();
    // The stream writes to a terminal (a progress bar may redraw its line there).
    static bool IsTerminal(std::FILE* stream);
    // A new private folder (prefix-XXXXXX) for children's files: in memory (/dev/shm) where the
    // system has it, else in the temp folder. Empty with `error` set when none could be made.
    static std::filesystem::path MakeScratchFolder(const std::string& prefix, std::string& error);

private:
    struct Child {
        int id;
        long pid;
    };
    std::vector<Child> running;
};

} // namespace engine
