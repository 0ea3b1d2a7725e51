// The whole game headless, as `tollvane --headless --quiet --days 20 --seed 1` plays it: the store in
// a fresh data folder, the services' default settings, the game's own player. Figures over the whole
// 20-day run: simulated days per second; game logic per frame (the world's step: updates, routines,
// tweens, late updates and the null backend's render phase) on days 1-5 and on days 16-20; heap
// allocations per frame in frames that create, destroy or start no object or component (a client's
// first frame sets up its look, which is not a steady frame). Then start-up, headless and offscreen:
// from starting the process to its first frame shown (the game reports the moment), and to the end of
// a run of that one frame, beside starting a process that does nothing.
//
// Peak memory of a long run against a short one is tools/soak.sh's figure (BUILD=dev for this build).
#include <benchmark/benchmark.h>

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/app/GameRunner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int DAYS = 20;
constexpr int EARLY_LAST_DAY = 5;   // days 1-5
constexpr int LATE_FIRST_DAY = 16;  // days 16-20

struct RunFigures {
    double daysPerSecond = 0;
    double earlyFrameUs = 0, lateFrameUs = 0;
    double lateWorstFrameUs = 0;
    long long frames = 0, quietFrames = 0, quietAllocations = 0;
    int daysPlayed = 0;
    int exitCode = -1;
};
RunFigures gRun;
double gFloorMs = 0;

// Counts finished days the way the headless report does: a day ends when its results are left.
struct DayCounter {
    int finished = 0;
    DayCounter() { GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Subscribe<&DayCounter::OnFinished>(this); }
    ~DayCounter() {
        GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Unsubscribe<&DayCounter::OnFinished>(this);
    }
    DayCounter(const DayCounter&) = delete;
    DayCounter& operator=(const DayCounter&) = delete;
    void OnFinished(std::nullptr_t) { ++finished; }
};

void BM_WholeRun(benchmark::State& state) {
    for (auto _ : state) {
        engine::StaticRegistry::ResetAll();
        // One date whatever the day: sessions and reminders take the same paths in every run.
        engine::Services::SetDefaultClock([] { return std::make_unique<engine::ManualClock>(); });
        fs::path dir = fs::temp_directory_path() / ("tollvane-bench-game-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        RunOptions options;
        options.headless = true;
        options.quiet = true;
        options.days = DAYS;
        options.seed = 1;
        options.app.dataDir = dir.string();

        DayCounter days;
        RunFigures f;
        double earlyUs = 0, lateUs = 0;
        long long earlyFrames = 0, lateFrames = 0;
        unsigned long long lastStructure = 0, lastStarts = 0;
        long lastAllocations = testsupport::AllocationsSoFar();
        options.afterFrame = [&](const engine::World& world, double stepSeconds) {
            long allocations = testsupport::AllocationsSoFar();
            int day = days.finished + 1; // the day in progress (its results screen included)
            double us = stepSeconds * 1e6;
            ++f.frames;
            if (day <= EARLY_LAST_DAY) {
                earlyUs += us;
                ++earlyFrames;
            } else if (day >= LATE_FIRST_DAY && day <= DAYS) {
                lateUs += us;
                ++lateFrames;
                if (us > f.lateWorstFrameUs) f.lateWorstFrameUs = us;
            }
            if (world.StructureChanges() == lastStructure && world.StartsSoFar() == lastStarts) {
                ++f.quietFrames;
                f.quietAllocations += allocations - lastAllocations;
            }
            lastStructure = world.StructureChanges();
            lastStarts = world.StartsSoFar();
            lastAllocations = testsupport::AllocationsSoFar();
        };

        // The day lines go nowhere: the figures are the point here.
        std::ostringstream lines;
        std::streambuf* previous = std::cout.rdbuf(lines.rdbuf());
        auto start = std::chrono::steady_clock::now();
        f.exitCode = RunGame(options);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout.rdbuf(previous);

        f.daysPlayed = days.finished;
        f.daysPerSecond = days.finished / seconds;
        f.earlyFrameUs = earlyFrames ? earlyUs / static_cast<double>(earlyFrames) : 0;
        f.lateFrameUs = lateFrames ? lateUs / static_cast<double>(lateFrames) : 0;
        gRun = f;
        state.counters["days/s"] = f.daysPerSecond;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}
BENCHMARK(BM_WholeRun)->Iterations(1)->Unit(benchmark::kMillisecond);

double MonotonicMs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

struct Spawned {
    double exitMs = -1;       // from the spawn to the end of the process
    double firstFrameMs = -1; // from the spawn to the first frame shown, when the program reports it
};

// Runs `argv` to its end with its stderr read here; a failed run gives -1.
Spawned Spawn(const std::vector<std::string>& argv) {
    Spawned result;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(err[0]);
    if (!spawned) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
    result.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const std::string mark = "first frame shown at ";
    if (size_t at = text.find(mark); at != std::string::npos)
        result.firstFrameMs = std::strtod(text.c_str() + at + mark.size(), nullptr) - MonotonicMs(start);
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct StartFigures {
    double firstFrameMs = 0, exitMs = 0;
};
StartFigures gStartHeadless, gStartOffscreen;

// Start, one frame and exit, for `mode` (--headless or --offscreen): the median of the runs, to the
// first frame shown (what the player waits for) and to the end of the process (what closing the game
// after that frame adds).
void BM_StartUp(benchmark::State& state, const char* mode, StartFigures* result) {
    const char* bin = std::getenv("TOLLVANE_BIN");
    fs::path exe = bin ? fs::path(bin) : fs::path(TOLLVANE_BUILD_DIR) / "tollvane";
    fs::path dir = fs::temp_directory_path() / ("tollvane-start-" + std::to_string(::getpid()));
    std::vector<double> firsts, exits, floors;
    for (auto _ : state) {
        fs::remove_all(dir);
        const Spawned run = Spawn(
            {exe.string(), mode, "--quiet", "--report-first-frame", "--frames", "1", "--data-dir", dir.string()});
        firsts.push_back(run.firstFrameMs);
        exits.push_back(run.exitMs);
        floors.push_back(Spawn({"/bin/true"}).exitMs);
    }
    fs::remove_all(dir);
    result->firstFrameMs = Median(firsts);
    result->exitMs = Median(exits);
    gFloorMs = Median(floors);
    state.counters["ms"] = result->firstFrameMs;
}
BENCHMARK_CAPTURE(BM_StartUp, headless, "--headless", &gStartHeadless)->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUp, offscreen, "--offscreen", &gStartOffscreen)->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const RunFigures& f = gRun;
    if (f.exitCode != 0 || f.daysPlayed != DAYS)
        std::printf("the %d-day run stopped early: %d days played, exit code %d\n", DAYS, f.daysPlayed, f.exitCode);
    std::printf("whole %d-day headless run: %.1f simulated days per second over %lld frames\n", f.daysPlayed,
                f.daysPerSecond, f.frames);
    std::printf("game logic per frame: %.1f us on days 1-%d, %.1f us on days %d-%d (worst frame there %.0f us)\n",
                f.earlyFrameUs, EARLY_LAST_DAY, f.lateFrameUs, LATE_FIRST_DAY, DAYS, f.lateWorstFrameUs);
    double allocationsPerQuietFrame =
        f.quietFrames ? static_cast<double>(f.quietAllocations) / static_cast<double>(f.quietFrames) : 0;
    std::printf("heap allocations in frames that create, destroy or start nothing: %lld over %lld frames\n",
                f.quietAllocations, f.quietFrames);
    std::printf("start-up to the first frame shown: %.1f ms headless, %.1f ms offscreen; to the end of a run of "
                "that one frame: %.1f ms, %.1f ms (a process that does nothing: %.1f ms)\n",
                gStartHeadless.firstFrameMs, gStartOffscreen.firstFrameMs, gStartHeadless.exitMs,
                gStartOffscreen.exitMs, gFloorMs);
    std::printf("ratio simulated days/second: %.1f\n", f.daysPerSecond);
    std::printf("ratio logic us/frame days %d-%d: %.1f\n", LATE_FIRST_DAY, DAYS, f.lateFrameUs);
    std::printf("ratio logic growth days %d-%d/days 1-%d: %.2f\n", LATE_FIRST_DAY, DAYS, EARLY_LAST_DAY,
                f.earlyFrameUs > 0 ? f.lateFrameUs / f.earlyFrameUs : 0);
    std::printf("ratio allocations/quiet frame: %.2f\n", allocationsPerQuietFrame);
    std::printf("ratio start-up ms headless: %.1f\n", gStartHeadless.firstFrameMs);
    std::printf("ratio start-up ms offscreen: %.1f\n", gStartOffscreen.firstFrameMs);
    std::printf("ratio start-up to exit ms headless: %.1f\n", gStartHeadless.exitMs);
    std::printf("ratio start-up to exit ms offscreen: %.1f\n", gStartOffscreen.exitMs);
    return 0;
}
