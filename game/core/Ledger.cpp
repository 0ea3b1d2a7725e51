#include "game/core/Ledger.h"

#include <memory>
#include <utility>

#include "engine/app/AppendOnlyFile.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"

namespace {

struct State {
    std::unique_ptr<engine::AppendOnlyFile> file;
    bool failureLogged = false;
};

State& S() {
    static State state;
    return state;
}

engine::StaticReset resetLedger([] { Ledger::Close(); });

std::string Number(int32_t v) {
    return std::to_string(v);
}

} // namespace

Ledger::Entry::Entry(std::string line) : text(std::move(line)) {
    if (!text.empty()) Write(text + " phase=intent", true);
}

Ledger::Entry::Entry(Entry&& other) noexcept : text(std::move(other.text)) {
    other.text.clear();
}

Ledger::Entry& Ledger::Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        Finish("abort");
        text = std::move(other.text);
        other.text.clear();
    }
    return *this;
}

Ledger::Entry::~Entry() {
    Finish("abort");
}

void Ledger::Entry::Done() {
    Finish("done");
}

void Ledger::Entry::Finish(const char* phase) {
    if (text.empty()) return;
    std::string line = std::move(text);
    text.clear();
    // The done line need not be synced: if it is lost, the intent alone still allows the committed state.
    Write(line + " phase=" + phase, false);
}

bool Ledger::Open(const std::filesystem::path& file, std::string& error) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto opened = std::make_unique<engine::AppendOnlyFile>();
    if (!opened->Open(file, error)) {
        error = "ledger " + error;
        return false;
    }
    S().file = std::move(opened);
    S().failureLogged = false;
    return true;
}

void Ledger::Close() {
    S().file.reset();
}

bool Ledger::IsOpen() {
    return S().file != nullptr;
}

std::string Ledger::DayResults(int32_t day) {
    return "day=" + Number(day) + " source=results";
}

std::string Ledger::DayAdvert(int32_t day) {
    return "day=" + Number(day) + " source=advert";
}

std::string Ledger::Spending() {
    return "source=spend";
}

Ledger::Entry Ledger::Pay(const std::string& reason, int32_t amount, int32_t before, int32_t after) {
    if (!IsOpen()) return {};
    return Entry("pay " + reason + " amount=" + Number(amount) + " before=" + Number(before) +
                 " after=" + Number(after));
}

Ledger::Entry Ledger::Buy(const std::string& upgrade, int32_t cost, int32_t before, int32_t after) {
    if (!IsOpen()) return {};
    return Entry("buy upgrade=" + upgrade + " cost=" + Number(cost) + " before=" + Number(before) +
                 " after=" + Number(after));
}

Ledger::Entry Ledger::Unlock(const std::string& upgrade) {
    if (!IsOpen()) return {};
    return Entry("unlock upgrade=" + upgrade);
}

void Ledger::DayStored(int32_t day) {
    if (IsOpen()) Write("day stored=" + Number(day) + " phase=done", false);
}

void Ledger::Start(int32_t day, int32_t money, const std::vector<std::string>& bought) {
    if (!IsOpen()) return;
    std::string names;
    for (const std::string& name : bought)
        names += (names.empty() ? "" : ",") + name;
    Write("start day=" + Number(day) + " money=" + Number(money) + " bought=" + names, true);
}

void Ledger::Write(const std::string& line, bool sync) {
    State& s = S();
    if (!s.file) return;
    if (s.file->Append(line + "\n", sync)) return;
    // The game plays on without its ledger rather than stopping; the checker will see the gap.
    if (!s.failureLogged)
        engine::Log::Error("ledger: " + s.file->LastError() + "; this run's ledger is incomplete");
    s.failureLogged = true;
}
