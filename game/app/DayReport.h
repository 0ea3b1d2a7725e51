#pragma once
// Prints one line per finished day, the way a headless run reports:
//   day 1: healthy passed 3, healthy killed 0, infected passed 0, infected killed 2, reward $95, money $95
// The tally comes from the day's cards; the reward is what the results screen paid (money when the
// player leaves it minus money when the day ended).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

class ClientCard;

class DayReport {
public:
    explicit DayReport(std::ostream& out);
    ~DayReport();
    DayReport(const DayReport&) = delete;
    DayReport& operator=(const DayReport&) = delete;

    int DaysReported() const { return reported; }

    void OnDayFinished(const std::vector<ClientCard>& cards);
    void OnResultsFinished(std::nullptr_t);

private:
    std::ostream& out;
    int reported = 0;
    bool pending = false;
    int day = 0;
    int healthyPassed = 0, healthyKilled = 0, infectedPassed = 0, infectedKilled = 0;
    int32_t moneyAtDayEnd = 0;
};
