// What a Save() costs next to a SetInt(): a preference write only touches memory and the open
// transaction, a save commits and syncs. Also compares the two journal modes the store could use.
// The files go to $TOLLVANE_BENCH_DIR, else the system temp folder: sync cost depends on that disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

fs::path& BenchDir() {
    static fs::path dir;
    return dir;
}

// A populated store the size of a real one: a few dozen keys, two session histories.
void Populate() {
    for (int i = 0; i < 40; ++i)
        PlayerPrefs::SetInt("Upgrade_Entry" + std::to_string(i), i % 2);
    PlayerPrefs::SetString("Sessions", std::string(700, 's'));
    PlayerPrefs::SetString("WeekendSessions", std::string(700, 'w'));
    PlayerPrefs::Save();
}

void BM_SetInt(benchmark::State& state) {
    PlayerPrefs::Open(BenchDir() / "set.db");
    Populate();
    int money = 0;
    for (auto _ : state)
        PlayerPrefs::SetInt("Money", ++money);
    PlayerPrefs::Close();
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetIntSave(benchmark::State& state) {
    PlayerPrefs::Open(BenchDir() / "save.db");
    Populate();
    int money = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt("Money", ++money);
        PlayerPrefs::Save();
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_SetIntSave)->Unit(benchmark::kMicrosecond);

// A purchase: money and the upgrade in one batch, one commit.
void BM_PurchaseBatch(benchmark::State& state) {
    PlayerPrefs::Open(BenchDir() / "batch.db");
    Populate();
    int money = 0;
    for (auto _ : state) {
        engine::PrefsBatch purchase;
        PlayerPrefs::SetInt("Money", ++money);
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("Upgrade_Entry" + std::to_string(money % 40), 1);
        PlayerPrefs::Save();
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_PurchaseBatch)->Unit(benchmark::kMicrosecond);

// The same write-and-commit through each journal mode, both with synchronous=FULL.
void BM_CommitByJournal(benchmark::State& state) {
    const auto journal = state.range(0) == 0 ? engine::PrefsJournal::Wal : engine::PrefsJournal::Delete;
    state.SetLabel(state.range(0) == 0 ? "WAL" : "DELETE");
    engine::PrefMap values;
    std::string error;
    auto store = engine::PrefsStore::Open(BenchDir() / ("journal" + std::to_string(state.range(0)) + ".db"),
                                          journal, values, error);
    if (!store) {
        state.SkipWithError(("store did not open: " + error).c_str());
        return;
    }
    int money = 0;
    for (auto _ : state) {
        store->Put("Money", ++money);
        store->Commit();
    }
}
BENCHMARK(BM_CommitByJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's time per iteration (microseconds).
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const char* chosen = getenv("TOLLVANE_BENCH_DIR");
    std::string pattern =
        ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "tollvane-bench-prefs-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cannot make a folder from %s\n", pattern.c_str());
        return 1;
    }
    BenchDir() = pattern;
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchDir(), ec);

    auto& t = reporter.times;
    if (!t.count("BM_SetInt") || !t.count("BM_SetIntSave") || t["BM_SetInt"] <= 0) {
        std::printf("ratio save/set: n/a (run BM_SetInt and BM_SetIntSave)\n");
        return 0;
    }
    const double set = t["BM_SetInt"];
    const double save = t["BM_SetIntSave"] - set;
    std::printf("folder: %s\n", BenchDir().parent_path().c_str());
    if (t.count("BM_CommitByJournal/0") && t.count("BM_CommitByJournal/1"))
        std::printf("commit, WAL: %.1f us; rollback journal: %.1f us\n", t["BM_CommitByJournal/0"],
                    t["BM_CommitByJournal/1"]);
    std::printf("SetInt: %.3f us; Save after one SetInt: %.1f us (store uses WAL, synchronous=FULL)\n", set,
                save);
    std::printf("ratio save/set: %.0f\n", save / set);
    return 0;
}
