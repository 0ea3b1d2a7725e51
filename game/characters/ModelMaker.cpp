/*
 * Dresses a character model by switching child objects on and off and tinting its renderers. Hair
 * and outfit lists are gathered and hidden once, on first use; after that, one entry of each is
 * shown by index and a colour set is written into copies of the materials. The elderly look goes
 * on top of a dressed model, because its tints blend from the colour set chosen before it.
 */
#include "game/characters/ModelMaker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace CharacterKit {

namespace {

// The bound is at least 1 even for an empty list; whatever index is drawn then, Show and Dress
// turn it into -1.
int Draw(size_t count) {
    return Random::Range(0, std::max(1, static_cast<int>(count)));
}

// An all-zero colour means "leave this target alone". Opaque black still counts as a colour, since
// its alpha is not 0.
bool IsClear(Color c) {
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
}

} // namespace

void ModelMaker::Collect(const Ref<GameObject>& root, std::vector<Ref<GameObject>>& parts) {
    // Without a root, the list keeps the entries it already had.
    if (GameObject* r = root.Get()) {
        parts.clear();
        for (Transform* child : r->transform()->Children())
            parts.emplace_back(child->gameObject());
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const Ref<GameObject>& p) { return !p; }),
                parts.end());
    for (auto& p : parts)
        p->SetActive(false);
}

void ModelMaker::Prepare() {
    Collect(hairRoot, hairStyles);
    Collect(outfitRoot, outfits);
    if (elderlyHair) elderlyHair->SetActive(false);
    if (elderlyFace) elderlyFace->SetActive(false);
    hairIndex = outfitIndex = colorSetIndex = -1;
    elderly = false;
    prepared = true;
}

int ModelMaker::Show(std::vector<Ref<GameObject>>& parts, int index) {
    // -1 matches no entry, so a bad index hides the whole list.
    if (index < 0 || static_cast<size_t>(index) >= parts.size()) index = -1;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]) parts[i]->SetActive(static_cast<int>(i) == index);
    return index;
}

void ModelMaker::Randomize() {
    if (!prepared) Prepare(); // the lists' sizes are known once prepared
    const int hair = Draw(hairStyles.size()), outfit = Draw(outfits.size()), set = Draw(colorSets.size());
    Dress(hair, outfit, set);
}

void ModelMaker::Dress(int hair, int outfit, int colorSet) {
    if (!prepared) Prepare();
    hairIndex = Show(hairStyles, hair);
    outfitIndex = Show(outfits, outfit);
    // CurrentColor indexes colorSets without a range check, so a bad index must become -1 here.
    // The tints then stay as they are.
    colorSetIndex = colorSet >= 0 && static_cast<size_t>(colorSet) < colorSets.size() ? colorSet : -1;
    if (colorSetIndex >= 0) ApplyColors(colorSets[static_cast<size_t>(colorSetIndex)]);
}

void ModelMaker::SetElderly() {
    if (!prepared) Prepare();
    // Without elderly hair, the chosen style stays visible.
    if (elderlyHair) {
        for (auto& h : hairStyles)
            if (h) h->SetActive(false);
        elderlyHair->SetActive(true);
    }
    if (elderlyFace) elderlyFace->SetActive(true);
    ApplyColors(elderlyColors, &elderlyBlend);
    elderly = true;
}

Color ModelMaker::CurrentColor(size_t i) const {
    if (colorSetIndex >= 0) {
        const ColorSet& set = colorSets[static_cast<size_t>(colorSetIndex)];
        if (i < set.colors.size() && !IsClear(set.colors[i])) return set.colors[i];
    }
    const Renderer* r = tintTargets[i].renderer.Get();
    const MaterialPtr m = r ? r->SharedMaterial() : nullptr;
    if (!m) return Color::White();
    return m->HasColor(tintTargets[i].parameter) ? m->GetColor(tintTargets[i].parameter) : Color::White();
}

void ModelMaker::ApplyColors(const ColorSet& set, const std::vector<float>* blend) {
    const size_t n = std::min(set.colors.size(), tintTargets.size());
    for (size_t i = 0; i < n; ++i) {
        Renderer* r = tintTargets[i].renderer.Get();
        if (!r || IsClear(set.colors[i])) continue;
        Color color = set.colors[i];
        // Weight 0 keeps the current colour and 1 gives the set's: from 0.2 towards 0.8 at 0.25
        // gives 0.35. Targets beyond the end of the weights take the set's colour in full.
        if (blend && i < blend->size()) color = Color::Lerp(CurrentColor(i), color, (*blend)[i]);
        // Copies, so that the kit's shared materials (and other clients of the same model) keep theirs.
        std::vector<MaterialPtr> list = r->SharedMaterials();
        for (MaterialPtr& m : list) {
            if (!m) continue;
            MaterialPtr copy = m->Copy();
            copy->SetColor(tintTargets[i].parameter, color);
            m = std::move(copy);
        }
        r->SetSharedMaterials(std::move(list));
    }
}

} // namespace CharacterKit
