#pragma once
// "Reset progress": the store afterwards holds what a fresh install's would, except the player's
// settings and this installation's own history with the services (its first launch and first ad,
// the rating asked once, the consent handed over, its id, play sessions, scheduled reminders), which
// describe the device, not the game played on it, and which the services rely on (a rating is asked
// at most once per installation; a reminder whose id is lost could never be cancelled). Everything
// else goes, in one commit: the day, the money, the upgrades, the client count, results owed, the
// first-day guide, and whatever the game stores in future that is not on the list below.
#include <string>
#include <vector>

namespace ProgressReset {

// The keys a reset keeps.
const std::vector<std::string>& KeptKeys();
// Deletes every other key and saves; true when the reset is on disk.
bool Run();

} // namespace ProgressReset
