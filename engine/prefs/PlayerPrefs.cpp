#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/app/MainLoop.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PrefsBatch.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

// What a key held before a batch first touched it (nullopt: absent), so an abandoned batch can undo.
using Undo = std::map<std::string, std::optional<PrefValue>>;

struct State {
    // Every value, saved or not: reads never go to the file. The store mirrors it durably.
    PrefMap values;
    std::unique_ptr<PrefsStore> store;
    std::vector<Undo> batches; // one per live batch, outermost first
    // Bumped by Close(), so a batch that outlives its store does not end a later store's batch.
    unsigned generation = 0;
};

State& S() {
    static State state;
    return state;
}

void Remember(const std::string& key) {
    State& s = S();
    if (s.batches.empty()) return;
    Undo& undo = s.batches.back();
    if (undo.count(key)) return;
    auto it = s.values.find(key);
    undo.emplace(key, it == s.values.end() ? std::nullopt : std::optional<PrefValue>(it->second));
}

void Write(const std::string& key, PrefValue value) {
    State& s = S();
    Remember(key);
    if (s.store) s.store->Put(key, value);
    s.values[key] = std::move(value);
}

void Erase(const std::string& key) {
    State& s = S();
    if (!s.values.count(key)) return;
    Remember(key);
    s.values.erase(key);
    if (s.store) s.store->Erase(key);
}

} // namespace

static StaticReset resetPrefs([] { PlayerPrefs::Close(); });

bool PlayerPrefs::Open(const std::filesystem::path& file) {
    Close();
    State& s = S();
    s.store = PrefsStore::Open(file, PrefsJournal::Wal, s.values);
    if (!s.store) s.values.clear();
    return s.store != nullptr;
}

void PlayerPrefs::Close() {
    State& s = S();
    s.store.reset();
    s.values.clear();
    s.batches.clear();
    ++s.generation;
}

void PlayerPrefs::OpenInMemory() {
    Close();
}

bool PlayerPrefs::IsOpen() {
    return S().store != nullptr;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const PrefMap& values = S().values;
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const PrefMap& values = S().values;
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return S().values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Erase(key);
}

void PlayerPrefs::DeleteAll() {
    State& s = S();
    for (const auto& entry : s.values)
        Remember(entry.first);
    s.values.clear();
    if (s.store) s.store->EraseAll();
}

void PlayerPrefs::Save() {
    State& s = S();
    if (!s.batches.empty()) return; // the outermost batch commits when it ends
    // What the store committed reaches the platform's lasting storage too (a browser's site storage).
    if (s.store && s.store->HasUncommitted() && s.store->Commit()) PersistentStorage::Flush();
}

bool PlayerPrefs::IntegrityOk() {
    State& s = S();
    return s.store ? s.store->IntegrityOk() : true;
}

std::filesystem::path PlayerPrefs::Path() {
    State& s = S();
    return s.store ? s.store->Path() : std::filesystem::path();
}

unsigned PlayerPrefs::BeginBatch() {
    State& s = S();
    s.batches.emplace_back();
    return s.generation;
}

void PlayerPrefs::EndBatch(unsigned generation, bool abandoned) {
    State& s = S();
    if (generation != s.generation || s.batches.empty()) return;
    Undo undo = std::move(s.batches.back());
    s.batches.pop_back();
    if (abandoned) {
        // Put back what the batch found; these writes join the open transaction, so the file never
        // sees the batch either.
        for (auto& [key, before] : undo) {
            if (before) {
                if (s.store) s.store->Put(key, *before);
                s.values[key] = std::move(*before);
            } else {
                if (s.store) s.store->Erase(key);
                s.values.erase(key);
            }
        }
        Log::Warning("preference batch left by an exception: its " + std::to_string(undo.size()) +
                     " changed keys were put back");
        return;
    }
    if (!s.batches.empty()) {
        // The enclosing batch now answers for these keys; its own older record wins.
        for (auto& entry : undo)
            s.batches.back().insert(std::move(entry));
        return;
    }
    // What the store committed reaches the platform's lasting storage too (a browser's site storage).
    if (s.store && s.store->HasUncommitted() && s.store->Commit()) PersistentStorage::Flush();
}

} // namespace engine
