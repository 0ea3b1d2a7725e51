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
    // What the file holds: the values as of the opening or the last commit that landed.
    PrefMap saved;
    std::vector<std::pair<PlayerPrefs::ListenerId, std::function<void()>>> savedListeners;
    PlayerPrefs::ListenerId nextListener = 1;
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

// Commits the open store's writes; on success the file matches memory and the listeners hear of it.
bool Commit() {
    State& s = S();
    if (!s.store) return true;
    const bool hadWrites = s.store->HasUncommitted();
    if (!s.store->Commit()) return false;
    if (!hadWrites) return true;
    // What the store committed reaches the platform's lasting storage too (a browser's site storage).
    PersistentStorage::Flush();
    s.saved = s.values;
    // A copy: a listener may add or remove listeners.
    auto listeners = s.savedListeners;
    for (auto& entry : listeners)
        if (entry.second) entry.second();
    return true;
}

} // namespace

static StaticReset resetPrefs([] {
    PlayerPrefs::Close();
    S().savedListeners.clear();
});

bool PlayerPrefs::Open(const std::filesystem::path& file, std::string* error) {
    Close();
    State& s = S();
    std::string reason;
    s.store = PrefsStore::Open(file, PrefsJournal::Wal, s.values, reason);
    if (!s.store) {
        s.values.clear();
        const std::string text = "preference store " + file.string() + " " + reason;
        if (error)
            *error = text;
        else
            Log::Error(text + "; keeping preferences in memory only, nothing will be saved");
    }
    s.saved = s.values;
    return s.store != nullptr;
}

void PlayerPrefs::Close() {
    State& s = S();
    s.store.reset();
    s.values.clear();
    s.saved.clear();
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

bool PlayerPrefs::Save() {
    State& s = S();
    if (!s.batches.empty()) return IsSaved(); // the outermost batch commits when it ends
    return Commit();
}

bool PlayerPrefs::IsSaved() {
    State& s = S();
    return !s.store || !s.store->HasUncommitted();
}

std::string PlayerPrefs::SaveProblem() {
    State& s = S();
    return s.store ? s.store->Problem() : std::string();
}

std::vector<std::string> PlayerPrefs::Keys() {
    std::vector<std::string> keys;
    for (const auto& entry : S().values)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> PlayerPrefs::UnsavedKeys() {
    State& s = S();
    std::vector<std::string> keys;
    if (!s.store) return keys;
    // Both maps are ordered: one walk finds what differs.
    auto a = s.values.begin(), b = s.saved.begin();
    while (a != s.values.end() || b != s.saved.end()) {
        if (b == s.saved.end() || (a != s.values.end() && a->first < b->first)) {
            keys.push_back((a++)->first);
        } else if (a == s.values.end() || b->first < a->first) {
            keys.push_back((b++)->first);
        } else {
            if (a->second != b->second) keys.push_back(a->first);
            ++a;
            ++b;
        }
    }
    return keys;
}

int PlayerPrefs::SavedInt(const std::string& key, int defaultValue) {
    const PrefMap& saved = S().saved;
    auto it = saved.find(key);
    if (it == saved.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

PlayerPrefs::ListenerId PlayerPrefs::AddSavedListener(std::function<void()> listener) {
    State& s = S();
    s.savedListeners.emplace_back(s.nextListener, std::move(listener));
    return s.nextListener++;
}

void PlayerPrefs::RemoveSavedListener(ListenerId id) {
    auto& listeners = S().savedListeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->first == id) {
            listeners.erase(it);
            return;
        }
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
    Commit();
}

} // namespace engine
