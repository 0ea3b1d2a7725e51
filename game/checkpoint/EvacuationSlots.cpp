/*
 * Keeps the seat panel in step with two counts: the class-wide number of active seats, which
 * AddActiveSlots raises, and curslot, which finish events of surviving clients advance. Start lays
 * out the views before it subscribes to the bus; the results event later empties them and returns
 * curslot to 0. Both counts may pass the number of views, so an index into slots is bounded by its
 * size first.
 */
#include "game/checkpoint/EvacuationSlots.h"

#include <limits>

#include "engine/ui/Text.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/ui/LocalizationManager.h"

// A static outlives any single panel, so seats added earlier stay counted until this reset runs.
engine::StaticReset EvacuationSlots::reset([] { _activeSlotsCount = BASE_ACTIVE_SLOTS_COUNT; });

void EvacuationSlots::Start() {
    UpdateActiveSlotsCout();
    // Only the label depends on the language; passing curslot keeps the filled count across the
    // switch.
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        localization = LocalizationManager::GetLocalization(LOCALIZATION_KEY) + " ";
        SetDescription(curslot);
    });
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnClientFinishEvent>().Subscribe<&EvacuationSlots::OnClientFinish>(this);
    events.GetEvent<OnResultsFinishedEvent>().Subscribe<&EvacuationSlots::OnResultsFinished>(this);
    subscribed = true;
}

void EvacuationSlots::OnDestroy() {
    // A panel destroyed before its Start ran has no handlers on the bus to remove.
    if (!subscribed) return;
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnClientFinishEvent>().Unsubscribe<&EvacuationSlots::OnClientFinish>(this);
    events.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&EvacuationSlots::OnResultsFinished>(this);
    subscribed = false;
}

void EvacuationSlots::AddActiveSlots(int32_t count) {
    if (count < 0) {
        engine::Log::Warning("EvacuationSlots: refused to add " + std::to_string(count) +
                             " seats; the seat count only grows");
        return;
    }
    // Summed in 64 bits and held at the limit: 3 seats plus 2147483647 would not fit 32 bits, so
    // the count stays at 2147483647.
    const int64_t total = static_cast<int64_t>(_activeSlotsCount) + count;
    _activeSlotsCount = total > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                    : static_cast<int32_t>(total);
    UpdateActiveSlotsCout();
}

void EvacuationSlots::UpdateActiveSlotsCout() {
    // Hiding all views first makes the result independent of what showed before; with 3 active
    // seats and 5 views, views 0 to 2 end up visible.
    for (const auto& slot : slots)
        if (slot) slot->gameObject()->SetActive(false);
    const size_t shown = ShownSlotsCount();
    for (size_t i = 0; i < shown; ++i)
        if (slots[i]) slots[i]->gameObject()->SetActive(true);
    localization = LocalizationManager::GetLocalization(LOCALIZATION_KEY) + " ";
    SetDescription(0);
}

void EvacuationSlots::OnClientFinish(const ClientCard& clientCard) {
    // A killed client takes no seat, so neither the views nor curslot change.
    if (clientCard.isKilled) return;
    // A card beyond the last view (more seats than views, or a passed client who finished after its
    // day was cleared) still counts; it just has no view to show its photo in.
    if (curslot >= 0 && static_cast<size_t>(curslot) < slots.size()) {
        if (EvacuationSlot* slot = slots[static_cast<size_t>(curslot)].Get())
            slot->SetClientPhoto(clientCard.photo);
    } else {
        WarnTooFewViewsOnce(curslot + 1);
    }
    if (curslot < std::numeric_limits<int32_t>::max()) curslot = curslot + 1;
    SetDescription(curslot);
}

void EvacuationSlots::OnResultsFinished(std::nullptr_t) {
    for (const auto& slot : slots)
        if (slot) slot->ResetSlot();
    curslot = 0;
    SetDescription(0);
}

void EvacuationSlots::CheckCatalogue(const UpgradeCatalog& catalog, const std::string& fileName) const {
    // Starts from the base count, not the current one, so seats already bought are not counted
    // twice.
    CheckSeatTotal(catalog, BASE_ACTIVE_SLOTS_COUNT, SeatViewCount(), fileName);
}

size_t EvacuationSlots::ShownSlotsCount() {
    const int32_t active = ActiveSlotsCount();
    // Tested before the cast, because a negative count would turn into a huge size_t.
    if (active <= 0) return 0;
    if (static_cast<size_t>(active) > slots.size()) {
        WarnTooFewViewsOnce(active);
        return slots.size();
    }
    return static_cast<size_t>(active);
}

void EvacuationSlots::WarnTooFewViewsOnce(int32_t seats) {
    if (warnedTooFewViews) return;
    warnedTooFewViews = true;
    engine::Log::Warning("EvacuationSlots '" + gameObject()->name + "': " + std::to_string(seats) +
                         " seats to show but only " + std::to_string(slots.size()) +
                         " seat views; seats beyond the last view are counted but not shown");
}

void EvacuationSlots::SetDescription(int32_t filled) {
    if (description)
        description->text = localization + std::to_string(filled) + "/" + std::to_string(ActiveSlotsCount());
}
