#pragma once
// The symptom catalogue and the random draw of one client's health: infected or not, and which
// symptoms it shows among the kinds that exist today.
#include <utility>
#include <vector>

#include "game/clients/ClientCard.h"
#include "game/clients/Symptom.h"

class HealthConfig {
public:
    // Probability that a client is infected.
    float infectChance = 0.6f;
    // The catalogue. Generated lists point into it, so it must not change while clients live.
    std::vector<SymptomConfig> symptoms;

    // Draws from the engine's shared generator, in this order: r (infected when r < infectChance);
    // infected: a in [1, 3], d in [0, 2] only when fever or low_pulse is available, one index per
    // dangerous pick, n in [0, 4 - a], one index per harmless pick; healthy: n in [0, 2], one index
    // per pick. Returns (infected, symptoms in generation order).
    std::pair<bool, SymptomList> Generate(const std::vector<Symptom>& availableSymptoms) const;

    // Takes the first entry of `availableDangerous` of kind `symptome` out of the list and returns it;
    // nullptr (list unchanged) when there is none.
    static const SymptomConfig* GetSymptom(Symptom symptome, SymptomList& availableDangerous);
};
