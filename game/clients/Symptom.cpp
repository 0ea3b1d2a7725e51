/*
 * Translates symptom kinds to and from their names, and works out which tool reveals a kind and
 * which text key names that tool. The names rest on a table indexed by the enumeration value, the
 * tool on the kind first and then on which textures its record has.
 */
#include "game/clients/Symptom.h"

namespace {
// Must keep the order of the Symptom enumeration, because the index is the kind's number: NAMES[4]
// is "red_skin", as red_skin = 4.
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

// The match is exact, including case, and `out` is left untouched on failure.
bool TryParseSymptom(const std::string& text, Symptom& out) {
    for (int i = 0; i < SYMPTOM_KIND_COUNT; ++i)
        if (text == NAMES[i]) {
            out = static_cast<Symptom>(i);
            return true;
        }
    return false;
}

SignTool ToolShowing(const SymptomConfig& kind) {
    // As the client wears them (Health::Init): readings first, then the marks by where they are drawn.
    switch (kind.symptom) {
    case Symptom::fever:
    case Symptom::high_pulse:
    case Symptom::low_pulse:
        return SignTool::Thermometer;
    case Symptom::fluorodermis:
    case Symptom::hemotoxinZ:
        return SignTool::Ultraviolet;
    case Symptom::smokerLungs:
    case Symptom::infectedLungs:
        return SignTool::LungsScanner;
    default:
        break;
    }
    // Face textures are tested before the decal, as in Health::Paint, where a decal is drawn only
    // if none of them is set.
    if (kind.eye || kind.mouth || kind.nose) return SignTool::Face;
    if (kind.decal) return SignTool::XRay;
    return SignTool::Skin;
}

const char* SignToolKey(SignTool tool) {
    switch (tool) {
    case SignTool::XRay:
        return "seenWithXray";
    case SignTool::Ultraviolet:
        return "seenWithUltraviolet";
    case SignTool::Thermometer:
        return "seenWithThermometer";
    case SignTool::LungsScanner:
        return "seenWithLungsScanner";
    case SignTool::Face:
        return "seenWithEyes";
    case SignTool::Skin:
        break;
    }
    return "seenWithSkin";
}
