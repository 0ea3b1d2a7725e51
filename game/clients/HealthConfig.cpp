/*
 * Draws a random health from the symptom catalogue. Generate decides on infection first, then
 * filters the catalogue into candidate lists and moves random entries from them to the result, so
 * no entry is picked twice. An infected client gets dangerous symptoms and perhaps harmless ones;
 * a healthy client gets harmless ones only.
 */
#include "game/clients/HealthConfig.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace {

bool Contains(const std::vector<Symptom>& kinds, Symptom s) {
    return std::find(kinds.begin(), kinds.end(), s) != kinds.end();
}

// One uniform index into `from`; the entry moves to `to`. Order of the rest is kept, since the next
// index is drawn against it.
void Pick(SymptomList& from, SymptomList& to) {
    int index = engine::Random::Range(0, static_cast<int>(from.size()));
    to.push_back(from[static_cast<size_t>(index)]);
    from.erase(from.begin() + index);
}

} // namespace

const SymptomConfig* HealthConfig::GetSymptom(Symptom symptome, SymptomList& availableDangerous) {
    for (auto it = availableDangerous.begin(); it != availableDangerous.end(); ++it) {
        if ((*it)->symptom == symptome) {
            const SymptomConfig* found = *it;
            availableDangerous.erase(it);
            return found;
        }
    }
    return nullptr;
}

std::pair<bool, SymptomList> HealthConfig::Generate(const std::vector<Symptom>& availableSymptoms) const {
    SymptomList result;
    const float r = engine::Random::Value();
    const bool infected = r < infectChance;

    if (infected) {
        const int a = engine::Random::Range(1, 4);
        // Places taken by the dangerous picks below. Harmless symptoms for the same place are left
        // out later, so that they do not cover the dangerous sign.
        bool skin = false, eyes = false, nose = false;

        SymptomList dangerous;
        // Iterates by reference because the address of the entry is stored; a copy's address would
        // dangle after the loop.
        for (const SymptomConfig& s : symptoms)
            if (s.canUse && !s.isSafe && Contains(availableSymptoms, s.symptom)) dangerous.push_back(&s);

        int count = a;
        if (Contains(availableSymptoms, Symptom::fever) || Contains(availableSymptoms, Symptom::low_pulse)) {
            // 0 leaves the readings to the ordinary picks, 1 asks for fever and 2 for low_pulse.
            // GetSymptom takes the entry out of `dangerous`, so the loop below cannot pick it
            // again.
            const int d = engine::Random::Range(0, 3);
            if (d != 0) {
                // The slot is spent even when the chosen kind is not in the list.
                result.push_back(GetSymptom(d == 1 ? Symptom::fever : Symptom::low_pulse, dangerous));
                count = a - 1;
            }
        }

        for (int i = 0; i < count && !dangerous.empty(); ++i) {
            Pick(dangerous, result);
            const SymptomConfig& picked = *result.back();
            if (picked.nose)
                nose = true;
            else if (picked.eye)
                eyes = true;
            else if (picked.HasSkinColor())
                skin = true;
        }

        // The upper bound is exclusive, which keeps the total at four or fewer: a = 3 gives
        // Range(0, 2), so n is 0 or 1, and a = 1 allows up to 3.
        const int n = engine::Random::Range(0, 5 - a);
        SymptomList safe;
        for (const SymptomConfig& s : symptoms) {
            if (!s.canUse || !s.isSafe || !Contains(availableSymptoms, s.symptom)) continue;
            if (skin && s.HasSkinColor()) continue;
            if (eyes && s.eye) continue;
            if (nose && s.nose) continue;
            safe.push_back(&s);
        }
        for (int i = 0; i < n && !safe.empty(); ++i)
            Pick(safe, result);
    } else {
        const int n = engine::Random::Range(0, 3);
        SymptomList safe;
        for (const SymptomConfig& s : symptoms)
            if (s.canUse && s.isSafe && Contains(availableSymptoms, s.symptom)) safe.push_back(&s);
        for (int i = 0; i < n && !safe.empty(); ++i)
            Pick(safe, result);
    }

    // GetSymptom may have put a nullptr in the list; it must go, since Health::Init dereferences
    // each entry.
    result.erase(std::remove(result.begin(), result.end(), nullptr), result.end());
    return {infected, std::move(result)};
}
