#pragma once
// The day's evacuation seats: how many are active (3 at start, more with seat upgrades), and the seat
// panel that fills one view per passed client with its photo and counts "<label> <filled>/<active>".
//
// The active count is class-wide and read by the queue and the clients. The panel shows at most as
// many seats as it has views: a count above that is still the day's quota, but the views beyond the
// last are never indexed (a warning is logged once). CheckCatalogue rejects a catalogue that could
// get there, before it is applied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/checkpoint/EvacuationSlot.h"
#include "game/economy/UpgradeCatalog.h"

namespace engine {
class Text;
}
class ClientCard;

class EvacuationSlots : public engine::Component {
public:
    // Seats active before any seat upgrade.
    static constexpr int32_t BASE_ACTIVE_SLOTS_COUNT = 3;
    static constexpr const char* LOCALIZATION_KEY = "evacuationSlots";

    // Designer-set: the seat views in seat order, as many as the most seats the game can reach.
    std::vector<engine::Ref<EvacuationSlot>> slots;
    engine::Ref<engine::Text> description; // the counter text

    // The number of active seats; rebuilt at every start from the base and the bought seat upgrades.
    static inline int32_t _activeSlotsCount = BASE_ACTIVE_SLOTS_COUNT;
    static int32_t ActiveSlotsCount() { return _activeSlotsCount; }

    // Seats filled this day; also the index of the next view to fill.
    int32_t curslot = 0;
    // The counter's label: the localized term followed by one space.
    std::string localization;

    // Adds `count` seats (a seat upgrade) and refreshes the panel. The count only grows: a negative
    // `count` is refused with a warning.
    void AddActiveSlots(int32_t count);
    // Shows the first ActiveSlotsCount views and resets the counter text to 0 filled.
    void UpdateActiveSlotsCout();

    // Bus handlers: a passed client's card takes the next seat; the end of the results empties them.
    void OnClientFinish(const ClientCard& clientCard);
    void OnResultsFinished(std::nullptr_t);

    // How many seat views the panel has.
    int32_t SeatViewCount() const { return static_cast<int32_t>(slots.size()); }
    // Throws engine::ContentError (naming `fileName` and the entry) when the base seats plus the
    // catalogue's seat upgrades could exceed the panel's views. Call before the catalogue is applied.
    void CheckCatalogue(const UpgradeCatalog& catalog, const std::string& fileName) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The views that may be indexed: the active seats, but never past the last view.
    size_t ShownSlotsCount();
    void WarnTooFewViewsOnce(int32_t seats);
    void SetDescription(int32_t filled);

    bool subscribed = false;
    bool warnedTooFewViews = false;
    static engine::StaticReset reset;
};
