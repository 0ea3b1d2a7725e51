#pragma once
// Symptom kinds and the catalogue record of one kind. Content files refer to kinds by number.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Texture2D;
}

enum class Symptom : int32_t {
    none = 0,
    rash = 1,
    scratches = 2,
    freckles = 3,
    red_skin = 4,
    pale_skin = 5,
    conjunctivitis = 6,
    yellow_eyes = 7,
    nosebleed = 8,
    bite = 9,
    necrosis = 10,
    green_skin = 11,
    red_eyes = 12,
    blood_from_mouth = 13,
    pus_from_nose = 14,
    fever = 15,
    high_pulse = 16,
    low_pulse = 17,
    bruise = 18,
    fluorodermis = 19,
    hemotoxinZ = 20,
    smokerLungs = 21,
    infectedLungs = 22,
};

inline constexpr int SYMPTOM_KIND_COUNT = 23;

// The enumeration name of a kind ("red_skin"), or "" for a number outside the range.
const char* SymptomName(Symptom s);
// Parses an enumeration name; false when it names no kind.
bool TryParseSymptom(const std::string& text, Symptom& out);

class SymptomConfig;

// What shows a kind's sign to the player.
enum class SignTool {
    XRay,         // marks on the chest and legs, under the clothes
    Ultraviolet,  // marks only the X-ray's ultraviolet light makes glow
    Thermometer,  // temperature and pulse
    LungsScanner, // the lungs
    Face,         // eyes, nose and mouth, seen by looking
    Skin,         // the skin's colour, seen by looking
};
SignTool ToolShowing(const SymptomConfig& kind);
// The interface text key naming the tool ("seenWithXray", ...).
const char* SignToolKey(SignTool tool);

// One kind of the catalogue. Generated symptom lists point at these shared records, which are never
// copied or changed at run time.
class SymptomConfig {
public:
    ::Symptom symptom = ::Symptom::none;
    std::string name;
    std::string locKey;
    bool canUse = true;
    bool isSafe = false;
    std::shared_ptr<engine::Texture2D> decal;
    std::shared_ptr<engine::Texture2D> eye;
    std::shared_ptr<engine::Texture2D> nose;
    std::shared_ptr<engine::Texture2D> mouth;
    engine::Color skinColor{0, 0, 0, 0};

    ::Symptom Symptom() const { return symptom; }
    bool IsSafe() const { return isSafe; }
    bool CanUse() const { return canUse; }
    const std::shared_ptr<engine::Texture2D>& Decal() const { return decal; }
    const std::shared_ptr<engine::Texture2D>& Eye() const { return eye; }
    const std::shared_ptr<engine::Texture2D>& Nose() const { return nose; }
    const std::shared_ptr<engine::Texture2D>& Mouth() const { return mouth; }
    engine::Color SkinColor() const { return skinColor; }
    const std::string& Name() const { return name; }
    // A colour counts as set when its squared length is not below 9.99999944e-11.
    bool HasSkinColor() const {
        float sq = skinColor.r * skinColor.r + skinColor.g * skinColor.g + skinColor.b * skinColor.b +
                   skinColor.a * skinColor.a;
        return !(sq < 9.99999944e-11f);
    }
};
