#pragma once
// One character model of the kit and the switches that give it many looks: interchangeable hair
// styles and outfits, colour sets for its tintable renderers, and an elderly look.
//
// Random draws, from the engine's shared generator: Prepare and SetElderly draw nothing; Randomize
// draws exactly three numbers, in this order: hair, outfit, colour set, each Range(0, max(1, n))
// for a list of n entries (an empty list still takes its draw and selects nothing).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class Renderer;
} // namespace engine

namespace CharacterKit {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Renderer;

class ModelMaker : public engine::Component {
public:
    static constexpr int RANDOM_DRAWS = 3;

    // A renderer whose materials take one colour of the chosen set in `parameter`.
    struct TintTarget {
        Ref<Renderer> renderer;
        std::string parameter = "_BaseColor";
    };
    // colors[i] tints tintTargets[i]; a transparent black entry (0, 0, 0, 0) leaves its target alone.
    struct ColorSet {
        std::string name;
        std::vector<Color> colors;
    };

    // Objects whose children are the alternatives; Prepare collects them into the lists below.
    // Leave a root unset to wire the list itself.
    Ref<GameObject> hairRoot;
    Ref<GameObject> outfitRoot;
    std::vector<Ref<GameObject>> hairStyles;
    std::vector<Ref<GameObject>> outfits;
    // Shown by SetElderly in place of the chosen hair style (the chosen one stays when unset).
    Ref<GameObject> elderlyHair;
    // Shown by SetElderly beside everything else (the creases of an older face); hidden by Prepare.
    Ref<GameObject> elderlyFace;
    std::vector<TintTarget> tintTargets;
    std::vector<ColorSet> colorSets;
    // Applied over the chosen set by SetElderly (grey hair, paler skin).
    ColorSet elderlyColors;
    // Per tint target, how far SetElderly moves the target's colour towards its elderlyColors entry
    // (0 keeps it, 1 replaces it); targets past the end of the list are replaced. Paler skin keeps
    // the chosen tone: a partial blend towards a pale one.
    std::vector<float> elderlyBlend;

    // Collects the parts (children of the roots), drops parts that no longer exist and hides every
    // alternative, so that exactly the chosen ones show after Randomize.
    void Prepare();
    // Shows one hair style and one outfit and tints the targets with one colour set (three draws,
    // see above). Prepares first when Prepare has not run.
    void Randomize();
    // Shows hair style `hair` and outfit `outfit` and tints with colour set `colorSet` (indexes into
    // the lists; one out of range selects nothing from its list). No draws: Randomize's choice made
    // by hand, for previews and tests.
    void Dress(int hair, int outfit, int colorSet);
    // Switches to the elderly look. No draws.
    void SetElderly();

    bool IsPrepared() const { return prepared; }
    bool IsElderly() const { return elderly; }
    // Chosen entries; -1 when nothing was chosen from that list.
    int HairIndex() const { return hairIndex; }
    int OutfitIndex() const { return outfitIndex; }
    int ColorSetIndex() const { return colorSetIndex; }

private:
    static void Collect(const Ref<GameObject>& root, std::vector<Ref<GameObject>>& parts);
    // Shows entry `index` of `parts` alone; returns it, or -1 (nothing shown) when out of range.
    static int Show(std::vector<Ref<GameObject>>& parts, int index);
    void ApplyColors(const ColorSet& set, const std::vector<float>* blend = nullptr);
    // The colour target i shows now: the chosen set's entry, else its first material's.
    Color CurrentColor(size_t i) const;

    bool prepared = false;
    bool elderly = false;
    int hairIndex = -1;
    int outfitIndex = -1;
    int colorSetIndex = -1;
};

} // namespace CharacterKit
