#pragma once
// Reads the upgrade catalogue from content (content/upgrades.json) and checks it against the scene.
//   {"upgrades": [{"name": "XRayUnlock", "upgradeName": "X-ray viewer", "unlocksNewFeature": true,
//                  "featureType": "XRayVision", "availableOnDay": 1, "cost": 0, ...}, ...]}
// Every fault throws engine::ContentError naming the file, the JSON pointer and the problem.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/UpgradeConfig.h"

using UpgradeCatalog = std::vector<std::shared_ptr<UpgradeConfig>>;

// The most entries a catalogue may hold: far beyond a designer's (the game's has 14), and few enough
// that the window and the day stay quick (each entry is a slot on its feature's page).
constexpr size_t MAX_UPGRADES = 256;

// Entries in file order. Rejects an empty catalogue or one above MAX_UPGRADES, unknown fields, wrong
// types, unknown enumeration names, duplicate
// asset names or titles (the title is the rewarded advertisement's reward id), entries that are both
// or neither an unlock and an enhancement, enhancements with no effect or whose feature has no unlock
// entry, a second unlock of one feature, negative costs or amounts, and days before 1.
UpgradeCatalog LoadUpgradeCatalog(const std::filesystem::path& file);
// The same from text that came from `fileName` (for messages).
UpgradeCatalog ParseUpgradeCatalog(const std::string& text, const std::string& fileName);

// Seats the catalogue can add: the sum of its seat enhancements, each rounded down as it is applied.
int64_t CatalogSeatsAdded(const UpgradeCatalog& catalog);

// Throws when `baseSeats` plus every seat enhancement could exceed `seatViewCount` (the seat panel
// indexes its views up to the seat count). `catalog` must be in the file order of `fileName`, so the
// message points at the entry that goes over.
void CheckSeatTotal(const UpgradeCatalog& catalog, int32_t baseSeats, int32_t seatViewCount,
                    const std::string& fileName);
