/*
 * Appends text lines to one open file so that each stored change can be followed through its
 * phases. An Entry writes its intent when it is built; Done hands the line to Landed, which asks
 * the preference store whether it is saved and writes done or unsaved. Unsaved changes wait in a
 * shared list until the store's saved listener runs OnSaved. File, list and listener sit in one
 * state object that Open fills and Close empties.
 */
#include "game/core/Ledger.h"

#include <memory>
#include <utility>

#include "engine/app/AppendOnlyFile.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

struct State {
    std::unique_ptr<engine::AppendOnlyFile> file;
    // Keeps a failing file to one error message per Open, however many lines are lost.
    bool failureLogged = false;
    // Changes whose commit failed, oldest first: the store lands them together at its next good save.
    std::vector<std::string> unsaved;
    engine::PlayerPrefs::ListenerId savedListener = 0;
};

// Built on first use, so it is ready whatever order static initialisers run in.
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
    // The intent is written with sync inside the constructor, so a caller has to create the entry
    // before saving the change it describes.
    if (!text.empty()) Write(text + " phase=intent", true);
}

Ledger::Entry::Entry(Entry&& other) noexcept : text(std::move(other.text)) {
    // A moved-from string may still hold text, and the source's destructor would then write an
    // abort for a change this entry now owns.
    other.text.clear();
}

Ledger::Entry& Ledger::Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        // Ends the change held so far, whose intent would otherwise have no closing line.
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
    if (text.empty()) return;
    std::string line = std::move(text);
    // Emptied before the line is written, so the destructor finds nothing left to abort.
    text.clear();
    Landed(line);
}

void Ledger::Entry::Finish(const char* phase) {
    if (text.empty()) return;
    std::string line = std::move(text);
    text.clear();
    // The done line need not be synced: if it is lost, the intent alone still allows the committed state.
    Write(line + " phase=" + phase, false);
}

bool Ledger::Open(const std::filesystem::path& file, std::string& error) {
    // The previous ledger goes first, so after a failed Open none is open.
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
    S().unsaved.clear();
    S().savedListener = engine::PlayerPrefs::AddSavedListener([] { OnSaved(); });
    return true;
}

void Ledger::Close() {
    State& s = S();
    // An id of 0 means no listener, which lets Close run twice or before any Open.
    if (s.savedListener) engine::PlayerPrefs::RemoveSavedListener(s.savedListener);
    s.savedListener = 0;
    s.file.reset();
    s.unsaved.clear();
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
    // The empty entry makes Done and the destructor do nothing, so callers need no check of their
    // own.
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
    if (IsOpen()) Landed("day stored=" + Number(day));
}

void Ledger::Landed(const std::string& change) {
    State& s = S();
    if (engine::PlayerPrefs::IsSaved()) {
        // The done line need not be synced: if it is lost, the intent alone still allows the committed state.
        Write(change + " phase=done", false);
        return;
    }
    // Synced: a crash that follows keeps the record that this change waits in memory.
    Write(change + " phase=unsaved", true);
    s.unsaved.push_back(change);
}

void Ledger::OnSaved() {
    State& s = S();
    // Taken out of the shared list before writing, so each waiting change gets its done line once,
    // oldest first.
    std::vector<std::string> landed = std::move(s.unsaved);
    s.unsaved.clear();
    for (const std::string& change : landed)
        Write(change + " phase=done", false);
}

void Ledger::Start(int32_t day, int32_t money, const std::vector<std::string>& bought) {
    if (!IsOpen()) return;
    std::string names;
    // Two names give "XRayRange1,Seats1"; an empty list leaves nothing after "bought=".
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
