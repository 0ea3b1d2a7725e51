// Cost of one handler call on the event bus, against a plain loop over (receiver, function) pairs and
// against sigc++ signals, for 1, 8 and 64 receivers; plus the cost of GetEvent against a type_index
// hash map. Ends with the ratios "ours / theirs" per handler count.
//
// The repetitions of all cases run interleaved in a random order, so a busy spell of the machine
// falls on every case alike instead of on whichever ran then. No loop hands a pointer variable to
// DoNotOptimize (GCC 12 miscompiled a copy of that pattern): what must not be optimised away is an
// integer folded from the results, or memory the loop clobbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

#ifdef TOLLVANE_HAVE_SIGCPP
#include <sigc++/sigc++.h>
#endif

namespace {

class BenchIntEvent : public GlobalEvent<int> {};

// A receiver doing the least work a real handler does: fold the payload into its own state.
struct Counter {
    int64_t total = 0;
    void Add(int v) { total += v; }
};

constexpr int HANDLER_COUNTS[] = {1, 8, 64};

int Payload() {
    int v = 1;
    benchmark::DoNotOptimize(v);
    return v;
}

int64_t Sum(const std::vector<Counter>& receivers) {
    int64_t s = 0;
    for (const Counter& r : receivers)
        s += r.total;
    return s;
}

void BM_Bus(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> receivers(n);
    BenchIntEvent& e = GlobalEventManager::Get().GetEvent<BenchIntEvent>();
    e.Clear();
    for (Counter& r : receivers)
        e.Subscribe<&Counter::Add>(&r);
    const int v = Payload();
    for (auto _ : state) {
        e.Publish(v);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(Sum(receivers));
    e.Clear();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_Plain(benchmark::State& state) {
    struct Slot {
        void* receiver;
        void (*fn)(void*, int);
    };
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> receivers(n);
    std::vector<Slot> slots;
    for (Counter& r : receivers)
        slots.push_back({&r, [](void* p, int x) { static_cast<Counter*>(p)->Add(x); }});
    benchmark::ClobberMemory(); // the slots are memory the compiler must read, like the bus's list
    const int v = Payload();
    for (auto _ : state) {
        for (const Slot& slot : slots)
            slot.fn(slot.receiver, v);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(Sum(receivers));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

#ifdef TOLLVANE_HAVE_SIGCPP
void BM_Sigc(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> receivers(n);
    sigc::signal<void(int)> signal;
    for (Counter& r : receivers)
        signal.connect(sigc::mem_fun(r, &Counter::Add));
    const int v = Payload();
    for (auto _ : state) {
        signal.emit(v);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(Sum(receivers));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
#endif

// Look-ups rotate over a handful of event classes, as a frame's publishers do.
std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

void BM_GetEvent(benchmark::State& state) {
    GlobalEventManager& m = GlobalEventManager::Get();
    std::uintptr_t folded = 0;
    for (auto _ : state) {
        folded += Address(&m.GetEvent<OnMoneyChangedEvent>());
        folded += Address(&m.GetEvent<OnUltravioletEnabledEvent>());
        folded += Address(&m.GetEvent<OnInteractObjectSelectEvent>());
        folded += Address(&m.GetEvent<OnClientFinishEvent>());
        benchmark::DoNotOptimize(folded);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

void BM_TypeIndexMap(benchmark::State& state) {
    GlobalEventManager& m = GlobalEventManager::Get();
    std::unordered_map<std::type_index, BaseEvent*> table;
    table.emplace(typeid(OnMoneyChangedEvent), &m.GetEvent<OnMoneyChangedEvent>());
    table.emplace(typeid(OnUltravioletEnabledEvent), &m.GetEvent<OnUltravioletEnabledEvent>());
    table.emplace(typeid(OnInteractObjectSelectEvent), &m.GetEvent<OnInteractObjectSelectEvent>());
    table.emplace(typeid(OnClientFinishEvent), &m.GetEvent<OnClientFinishEvent>());
    std::uintptr_t folded = 0;
    for (auto _ : state) {
        folded += Address(table.find(typeid(OnMoneyChangedEvent))->second);
        folded += Address(table.find(typeid(OnUltravioletEnabledEvent))->second);
        folded += Address(table.find(typeid(OnInteractObjectSelectEvent))->second);
        folded += Address(table.find(typeid(OnClientFinishEvent))->second);
        benchmark::DoNotOptimize(folded);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

// Prints as usual and keeps each benchmark's median time per item (ns), keyed "name/arg".
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perItemNs;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            const std::string& fn = run.run_name.function_name;
            const bool isLookup = fn == "BM_GetEvent" || fn == "BM_TypeIndexMap";
            const double items = isLookup ? 4.0 : std::stod(run.run_name.args);
            const double ns = run.GetAdjustedCPUTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            perItemNs[isLookup ? fn : fn + "/" + run.run_name.args] = ns / items;
        }
    }
};

void Register() {
    auto common = [](benchmark::internal::Benchmark* b) {
        for (int n : HANDLER_COUNTS)
            b->Arg(n);
        b->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);
    };
    common(benchmark::RegisterBenchmark("BM_Bus", BM_Bus));
    common(benchmark::RegisterBenchmark("BM_Plain", BM_Plain));
#ifdef TOLLVANE_HAVE_SIGCPP
    common(benchmark::RegisterBenchmark("BM_Sigc", BM_Sigc));
#endif
    for (auto* b : {benchmark::RegisterBenchmark("BM_GetEvent", BM_GetEvent),
                    benchmark::RegisterBenchmark("BM_TypeIndexMap", BM_TypeIndexMap)}) {
        b->MinTime(0.1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);
    }
}

void PrintRatio(const CollectingReporter& r, const char* label, const std::string& ours,
                const std::string& theirs) {
    const auto a = r.perItemNs.find(ours);
    const auto b = r.perItemNs.find(theirs);
    if (a == r.perItemNs.end() || b == r.perItemNs.end() || b->second <= 0.0) {
        std::printf("%s: n/a\n", label);
        return;
    }
    std::printf("%s: %.2f\n", label, a->second / b->second);
}

} // namespace

int main(int argc, char** argv) {
    Register();
    // Interleaved unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool interleavingGiven = false;
    for (char* a : args)
        interleavingGiven = interleavingGiven || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (!interleavingGiven) args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argc = count;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nper handler call (median ns):");
    for (int n : HANDLER_COUNTS) {
        const std::string arg = "/" + std::to_string(n);
        for (const char* fn : {"BM_Bus", "BM_Plain", "BM_Sigc"}) {
            const auto it = reporter.perItemNs.find(fn + arg);
            if (it != reporter.perItemNs.end()) std::printf(" %s%s=%.2f", fn + 3, arg.c_str(), it->second);
        }
    }
    std::printf("\n");
    PrintRatio(reporter, "ratio GetEvent/type_index map", "BM_GetEvent", "BM_TypeIndexMap");
    for (int n : HANDLER_COUNTS) {
        const std::string arg = "/" + std::to_string(n);
        const std::string label = " " + std::to_string(n) + " handlers";
        PrintRatio(reporter, ("ratio bus/plain" + label).c_str(), "BM_Bus" + arg, "BM_Plain" + arg);
    }
    for (int n : HANDLER_COUNTS) {
        const std::string arg = "/" + std::to_string(n);
        const std::string label = " " + std::to_string(n) + " handlers";
        PrintRatio(reporter, ("ratio bus/sigc++" + label).c_str(), "BM_Bus" + arg, "BM_Sigc" + arg);
    }
    return 0;
}
