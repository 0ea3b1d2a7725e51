#include "game/clients/Symptom.h"

namespace {
const char* const NAMES[SYMPTOM_KIND_COUNT] = {
    "none",      "rash",          "scratches",  "freckles",         "red_skin",      "pale_skin",
    "conjunctivitis", "yellow_eyes", "nosebleed", "bite",           "necrosis",      "green_skin",
    "red_eyes",  "blood_from_mouth", "pus_from_nose", "fever",      "high_pulse",    "low_pulse",
    "bruise",    "fluorodermis",  "hemotoxinZ", "smokerLungs",      "infectedLungs"};
}

const char* SymptomName(Symptom s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < SYMPTOM_KIND_COUNT ? NAMES[i] : "";
}

bool TryParseSymptom(const std::string& text, Symptom& out) {
    for (int i = 0; i < SYMPTOM_KIND_COUNT; ++i)
        if (text == NAMES[i]) {
            out = static_cast<Symptom>(i);
            return true;
        }
    return false;
}
