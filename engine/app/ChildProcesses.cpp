#include "engine/app/ChildProcesses.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

ChildProcesses::~ChildProcesses() = default;

bool ChildProcesses::Start(int, const std::vector<std::string>&, const std::filesystem::path&,
                           const std::filesystem::path&, std::string& error) {
    error = "a page cannot start processes";
    return false;
}

std::optional<ChildProcesses::Ended> ChildProcesses::WaitOne(double) {
    return std::nullopt;
}

std::filesystem::path ChildProcesses::SelfExecutable() {
    return {};
}

int ChildProcesses::CoreCount() {
    return 1;
}

bool ChildProcesses::IsTerminal(std::FILE*) {
    return false;
}

std::filesystem::path ChildProcesses::MakeScratchFolder(const std::string&, std::string& error) {
    error = "a page has no scratch folder";
    return {};
}

#else

// All children are signalled before the first wait, so they shut down side by side rather than one
// after another. The wait has no time limit and is repeated when a signal interrupts it.
ChildProcesses::~ChildProcesses() {
    for (const Child& c : running)
        kill(static_cast<pid_t>(c.pid), SIGTERM);
    for (const Child& c : running) {
        int status = 0;
        while (waitpid(static_cast<pid_t>(c.pid), &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ChildProcesses::Start(int id, const std::vector<std::string>& argv, const std::filesystem::path& out,
                           const std::filesystem::path& err, std::string& error) {
    if (argv.empty()) {
        error = "no program to start";
        return false;
    }
    // The pointers lead into the caller's strings, which outlive the call; the list must end with
    // a null pointer.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from `result` and not
    // from errno. It does not search PATH, hence argv[0] has to be a path.
    const int result = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (result != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(result);
        return false;
    }
    running.push_back({id, static_cast<long>(pid)});
    return true;
}

// Polls the children every 20 ms, at least once even with a timeout of 0. Asking for each process
// id, rather than for any child, leaves processes started elsewhere in the program to their
// owners. When several have ended, the earliest started is returned first and the others wait for
// later calls.
std::optional<ChildProcesses::Ended> ChildProcesses::WaitOne(double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!running.empty()) {
        for (size_t i = 0; i < running.size(); ++i) {
            int status = 0;
            const pid_t done = waitpid(static_cast<pid_t>(running[i].pid), &status, WNOHANG);
            // Zero means still running. Any other failure than an interruption falls through and
            // is reported with exitCode -1 and signal 0, so a child that can no longer be waited
            // for leaves the list.
            if (done == 0 || (done < 0 && errno == EINTR)) continue;
            Ended e;
            e.id = running[i].id;
            // A child that exits with 3 gives exitCode 3 and signal 0; one ended by SIGTERM keeps
            // exitCode -1 and gives that signal's number.
            if (done > 0 && WIFEXITED(status)) e.exitCode = WEXITSTATUS(status);
            if (done > 0 && WIFSIGNALED(status)) e.signal = WTERMSIG(status);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            return e;
        }
        if (Clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::filesystem::path ChildProcesses::SelfExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

int ChildProcesses::CoreCount() {
    // The affinity mask counts what this process may use: pinned to 2 of 8 cores, it gives 2. The
    // count of online processors is the fallback when the mask cannot be read.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool ChildProcesses::IsTerminal(std::FILE* stream) {
    return stream && isatty(fileno(stream)) == 1;
}

std::filesystem::path ChildProcesses::MakeScratchFolder(const std::string& prefix, std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> bases;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0)
        bases.emplace_back("/dev/shm");
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec) bases.push_back(temp);
    for (const auto& base : bases) {
        // mkdtemp replaces the XXXXXX inside this string, so it needs a writable copy, which is
        // then the result. `error` may still hold the first base's failure when the second one
        // works; the returned path tells success.
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) return pattern;
        error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    }
    if (bases.empty()) error = "no temp folder";
    return {};
}

#endif

} // namespace engine
