// The whole game headless: simulated days per second with the game's own player, the game logic's
// time per frame during a day (update, routines, tweens, late update; the null backend draws
// nothing) with heap allocations per frame in frames that create or destroy no object, and the
// start-up time from process start to the first frame beside starting a process that does nothing.
#include <benchmark/benchmark.h>

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>

#include "engine/app/GameLoop.h"
#include "engine/app/NullBackend.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"
#include "game/scene/DayReport.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

extern char** environ;


namespace {

namespace fs = std::filesystem;

double gDaysPerSecond = 0, gFrameUs = 0, gStartMs = 0, gFloorMs = 0;
double gAllocsPerQuietFrame = -1;
long long gQuietFrames = 0;

// One game in memory on the null backend, with the game's own player.
struct Game {
    fs::path dir;
    GameContent content;
    std::unique_ptr<engine::World> world;
    std::ostringstream lines;
    std::unique_ptr<DayReport> report;
    engine::NullBackend backend;

    Game() {
        dir = fs::temp_directory_path() / ("tollvane-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        engine::Services::Start(dir, {"ads.overlaySeconds=0.5"}, error);
        // One date whatever the day: sessions and reminders take the same paths in every run.
        engine::Services::SetClock(std::make_unique<engine::ManualClock>());
        engine::PlayerPrefs::OpenInMemory();
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        engine::Random::InitState(3);
        content = LoadGameContent(DefaultContentFolder());
        std::string openError;
        backend.Open({}, openError);
        world = std::make_unique<engine::World>();
        SceneOptions options;
        options.autoplay = true;
        BuildGameScene(*world, content, options);
        report = std::make_unique<DayReport>(lines);
    }
    ~Game() {
        report.reset();
        world.reset();
        engine::PlayerPrefs::Close();
        engine::Services::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_DaysPerSecond(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        engine::GameLoopOptions options;
        int target = 5;
        DayReport* report = game.report.get();
        options.stopWhen = [report, target] { return report->DaysReported() >= target; };
        options.maxFrames = 2000000;
        engine::GameLoop loop(*game.world, game.backend, options);
        auto start = std::chrono::steady_clock::now();
        loop.Run();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gDaysPerSecond = report->DaysReported() / seconds;
        state.counters["days/s"] = gDaysPerSecond;
    }
}
BENCHMARK(BM_DaysPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

// Steps a day in progress and times each frame; frames in which the object count changed (a client
// appears or goes, a sound object comes or goes) are left out of the allocation count.
void BM_LogicFrame(benchmark::State& state) {
    Game game;
    for (int i = 0; i < 60 * 20; ++i) game.world->Step(1.0f / 60.0f); // into the first day
    long long quietAllocs = 0;
    gQuietFrames = 0;
    double totalUs = 0;
    long long frames = 0;
    for (auto _ : state) {
        size_t objectsBefore = game.world->Objects().size();
        long long allocBefore = testsupport::AllocationsSoFar();
        auto start = std::chrono::steady_clock::now();
        game.world->Step(1.0f / 60.0f);
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        long long allocs = testsupport::AllocationsSoFar() - allocBefore;
        if (game.world->Objects().size() == objectsBefore) {
            quietAllocs += allocs;
            ++gQuietFrames;
        }
    }
    gFrameUs = frames ? totalUs / static_cast<double>(frames) : 0;
    gAllocsPerQuietFrame = gQuietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(gQuietFrames) : 0;
    state.counters["allocs/quiet frame"] = gAllocsPerQuietFrame;
}
BENCHMARK(BM_LogicFrame)->Iterations(3000);

double SpawnMs(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_StartUp(benchmark::State& state) {
    const char* bin = std::getenv("TOLLVANE_BIN");
    fs::path exe = bin ? fs::path(bin) : fs::path(TOLLVANE_BUILD_DIR) / "tollvane";
    fs::path dir = fs::temp_directory_path() / ("tollvane-start-" + std::to_string(::getpid()));
    double total = 0, floor = 0;
    int runs = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        total += SpawnMs({exe.string(), "--headless", "--quiet", "--frames", "1", "--data-dir", dir.string()});
        floor += SpawnMs({"/bin/true"});
        ++runs;
    }
    fs::remove_all(dir);
    gStartMs = total / runs;
    gFloorMs = floor / runs;
    state.counters["ms"] = gStartMs;
}
BENCHMARK(BM_StartUp)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("simulated days per second (headless, game's own player): %.1f\n", gDaysPerSecond);
    std::printf("game logic per frame during a day: %.1f us; heap allocations per frame without objects "
                "created or destroyed: %.2f over %lld frames\n",
                gFrameUs, gAllocsPerQuietFrame, gQuietFrames);
    std::printf("start-up to the first frame: %.1f ms (a process that does nothing: %.1f ms)\n", gStartMs, gFloorMs);
    if (gFloorMs > 0) std::printf("ratio start-up/empty process: %.2f\n", gStartMs / gFloorMs);
    std::printf("ratio allocations/quiet frame: %.2f\n", gAllocsPerQuietFrame);
    return 0;
}
