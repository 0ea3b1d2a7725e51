#pragma once
// The record of one finished client, filled by Client::Finish and read by the seats and the results.
#include <memory>
#include <vector>

#include "game/clients/Symptom.h"

namespace engine {
class Sprite;
}

// A client's generated symptoms, shared between its Health and its card (the same list object).
using SymptomList = std::vector<const SymptomConfig*>;

class ClientCard {
public:
    // Owned by the card; views that show it only refer to it, so it goes with the day's cards.
    std::shared_ptr<engine::Sprite> photo;
    bool isInfected = false;
    bool isKilled = false;
    bool islast = false;
    // The very list of the client's Health; none for a killed client.
    std::shared_ptr<SymptomList> symptomes;
};

enum class ClientState : int32_t { Spawned = 0, Ready = 1, Killed = 2, Passed = 3 };
