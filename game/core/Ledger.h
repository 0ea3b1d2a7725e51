#pragma once
// The run's ledger: one machine-readable line per change of the stored money, upgrades and day, for
// checking a store after a crash (--ledger FILE). Nothing is written unless a file was opened.
//
// A change that the store commits is written twice: an intent line, on the disk before the commit,
// and a done line once the commit returned. A crash between them leaves only the intent, and the
// store then holds either the state before or the state after it. An entry dropped without Done()
// (an exception undid the change, or it turned out not to apply) writes "phase=abort". A commit that
// failed (the store keeps the change in memory and tries again) writes "phase=unsaved", and the done
// line follows when a later save lands it; until then a crash leaves the store before the change, or
// after it and some of the changes that waited with it, in the order they were made.
//   start day=4 money=135 bought=XRayRange1,Seats1
//   pay day=3 source=results amount=75 before=120 after=195 phase=intent
//   buy upgrade=XRayRange1 cost=60 before=195 after=135 phase=done
//   unlock upgrade=Seats1 phase=intent
//   day stored=4 phase=done
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Ledger {
public:
    // One two-phase change. Default-constructed (or with no ledger open) it records nothing.
    class Entry {
    public:
        Entry() = default;
        Entry(Entry&& other) noexcept;
        Entry& operator=(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();
        // The commit it described has returned. Inside a PrefsBatch that is when the batch ends, not at
        // the Save() it defers. Writes the done line if the store has everything on disk now, else the
        // unsaved line, and the done line once a later save lands it.
        void Done();

    private:
        friend class Ledger;
        explicit Entry(std::string text);
        void Finish(const char* phase);
        std::string text; // the line without its phase; empty once finished
    };

    // Opens (or creates) the ledger file, creating its folder. False with `error` naming the file.
    static bool Open(const std::filesystem::path& file, std::string& error);
    static void Close();
    static bool IsOpen();

    // What a payment is for, as the first fields of its line.
    static std::string DayResults(int32_t day);
    static std::string DayAdvert(int32_t day);
    static std::string Spending();

    // Money changed by `amount` from `before` to `after`, for `reason` (DayResults and the like).
    static Entry Pay(const std::string& reason, int32_t amount, int32_t before, int32_t after);
    static Entry Buy(const std::string& upgrade, int32_t cost, int32_t before, int32_t after);
    // Bought without money (a rewarded advertisement grants it).
    static Entry Unlock(const std::string& upgrade);
    // The day counter was stored at `day` (unsaved, then done later, if that save failed).
    static void DayStored(int32_t day);
    // What the store held when this run opened it.
    static void Start(int32_t day, int32_t money, const std::vector<std::string>& bought);

private:
    static void Write(const std::string& line, bool sync);
    // Done if the store is saved, else unsaved and kept for the save that lands it.
    static void Landed(const std::string& change);
    static void OnSaved();
};
