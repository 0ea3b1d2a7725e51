/*
 * Gathers a day's outcome in two steps and writes it as one line to the given stream. The
 * day-finished event tallies the cards and notes the money; the results-finished event reads the
 * money again and prints the difference as the reward. The constructor subscribes both handlers
 * and the destructor removes them, so the stream must outlive this object.
 */
#include "game/app/DayReport.h"

#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GameProgress.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"

DayReport::DayReport(std::ostream& o) : out(o) {
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnDayFinishedEvent>().Subscribe<&DayReport::OnDayFinished>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Subscribe<&DayReport::OnResultsFinished>(this);
}

DayReport::~DayReport() {
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnDayFinishedEvent>().Unsubscribe<&DayReport::OnDayFinished>(this);
    bus.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&DayReport::OnResultsFinished>(this);
}

void DayReport::OnDayFinished(const std::vector<ClientCard>& cards) {
    healthyPassed = healthyKilled = infectedPassed = infectedKilled = 0;
    for (const ClientCard& c : cards) {
        if (c.isInfected)
            ++(c.isKilled ? infectedKilled : infectedPassed);
        else
            ++(c.isKilled ? healthyKilled : healthyPassed);
    }
    // The counter has already moved on to the next day.
    day = GameManager::GameProgress().Day() - 1;
    moneyAtDayEnd = UpgradesSystem::MoneyManager::MoneyCount();
    pending = true;
}

void DayReport::OnResultsFinished(std::nullptr_t) {
    // A results event with no finished day before it, or a second one for the same day, prints
    // nothing.
    if (!pending) return;
    pending = false;
    // The subtraction below is done in 64 bits so that it cannot overflow; the reward is negative
    // when the money fell.
    int32_t money = UpgradesSystem::MoneyManager::MoneyCount();
    out << "day " << day << ": healthy passed " << healthyPassed << ", healthy killed " << healthyKilled
        << ", infected passed " << infectedPassed << ", infected killed " << infectedKilled << ", reward $"
        << (static_cast<int64_t>(money) - moneyAtDayEnd) << ", money $" << money << std::endl;
    ++reported;
}
