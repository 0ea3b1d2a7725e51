// One frame of the world's loop with 1,000 components that do nothing: time per frame and heap
// allocations per steady frame (a counting allocator), beside a plain loop of 1,000 virtual calls.
#include <benchmark/benchmark.h>

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"


namespace {

constexpr int COMPONENTS = 1000;

// The empty overrides leave only the world's own work per component in the measured time.
class Idle : public engine::Component {
protected:
    void Update() override {}
    void LateUpdate() override {}
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() {}
    virtual void LateUpdate() {}
};
// The clobber gives Update a body the optimiser must keep; LateUpdate stays the inherited empty
// one.
struct PlainIdle : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};

// These carry results to main. If a filter skips BM_WorldFrame, the allocation figure prints as
// -1.00.
double gFrameNs = 0, gPlainNs = 0, gAllocsPerFrame = -1;

// The library may call this several times with growing iteration counts; each call builds a new
// world and overwrites the last figure.
void BM_WorldFrame(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < COMPONENTS; ++i) world.CreateGameObject("idle")->AddComponent<Idle>();
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f); // start everything
    // Read after the warm-up steps, so allocations from building and starting the objects stay out
    // of the count.
    long long before = testsupport::AllocationsSoFar();
    long long frames = 0;
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        ++frames;
    }
    long long allocations = testsupport::AllocationsSoFar() - before;
    gAllocsPerFrame = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["allocs/frame"] = gAllocsPerFrame;
}
BENCHMARK(BM_WorldFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<PlainBase*> items;
    for (int i = 0; i < COMPONENTS; ++i) items.push_back(new PlainIdle);
    for (auto _ : state) {
        // Two full passes, so one iteration makes 2,000 virtual calls for 1,000 items.
        for (PlainBase* p : items) p->Update();
        for (PlainBase* p : items) p->LateUpdate();
    }
    for (PlainBase* p : items) delete p;
}
BENCHMARK(BM_PlainVirtualLoop);

class Collect : public benchmark::ConsoleReporter {
public:
    // Names must match exactly: adding an Arg would append a suffix and leave the time at 0. Times
    // are in nanoseconds as long as neither benchmark sets a unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            double ns = r.GetAdjustedRealTime();
            if (r.benchmark_name() == "BM_WorldFrame") gFrameNs = ns;
            if (r.benchmark_name() == "BM_PlainVirtualLoop") gPlainNs = ns;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("frame with %d idle components: %.1f us, %.2f heap allocations per frame\n", COMPONENTS,
                gFrameNs / 1000.0, gAllocsPerFrame);
    // Skipped when the plain loop did not run, which avoids dividing by zero; 12000 ns against
    // 4000 ns prints 3.00.
    if (gPlainNs > 0) std::printf("ratio frame/plain virtual loop %d components: %.2f\n", COMPONENTS, gFrameNs / gPlainNs);
    std::printf("ratio allocations/frame: %.2f\n", gAllocsPerFrame);
    return 0;
}
