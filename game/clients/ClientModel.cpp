/*
 * Turns generated symptoms into visible changes on one character model. Eyes, skin colour and
 * lungs are changed through materials, while wounds and face marks are handed, with the target
 * mesh's object, to the drawers, which choose the spot. Skin and ultraviolet marks go through the
 * same chest and legs drawers, so both kinds use up the same spots. Separately, an event
 * subscription held from Start to OnDestroy switches the ultraviolet layers on and off.
 */
#include "game/clients/ClientModel.h"

#include <cctype>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/clients/SingleWoundDrawer.h"
#include "game/clients/WoundsDrawer.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

namespace {

// Lower-cases a copy, so "Head_EYE" becomes "head_eye" and matches; the mark itself must stay
// lower case. The cast to unsigned char is needed because std::tolower is undefined for negative
// char values.
bool NameMarksEye(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(ClientModel::EYE_MATERIAL_MARK) != std::string::npos;
}

// Passes an empty reference on as a null object, so callers need no check of their own before
// using the renderer.
engine::GameObject* ObjectOf(const engine::Ref<engine::SkinnedMeshRenderer>& r) {
    return r ? r->gameObject() : nullptr;
}

} // namespace

void ClientModel::Start() {
    GlobalEventManager::Get()
        .GetEvent<OnUltravioletEnabledEvent>()
        .Subscribe<&ClientModel::OnUltravioletEnabled>(this);
}

// Must name the same event and method as Start, or the event would keep a handler on a destroyed
// component.
void ClientModel::OnDestroy() {
    GlobalEventManager::Get()
        .GetEvent<OnUltravioletEnabledEvent>()
        .Unsubscribe<&ClientModel::OnUltravioletEnabled>(this);
}

void ClientModel::OnUltravioletEnabled(bool enabled) {
    if (engine::GameObject* chest = ObjectOf(chestUltravioletMeshRenderer)) chest->SetActive(enabled);
    if (engine::GameObject* legs = ObjectOf(legsUltravioletMeshRenderer)) legs->SetActive(enabled);
}

void ClientModel::ChangeEye(std::shared_ptr<engine::Texture2D> newEyeTexture) {
    if (!headMeshRenderer || !newEyeTexture) {
        engine::Log::Warning("Renderer or texture missing.");
        return;
    }
    // A local list of shared pointers: replacing an entry does not reach the renderer until
    // SetSharedMaterials below. The material is copied first because other renderers may use the
    // same one.
    std::vector<engine::MaterialPtr> list = headMeshRenderer->SharedMaterials();
    for (engine::MaterialPtr& m : list) {
        if (!m || !NameMarksEye(m->name)) continue;
        engine::MaterialPtr copy = m->Copy();
        copy->SetMainTexture(std::move(newEyeTexture));
        m = std::move(copy);
        // Only the first match is changed; newEyeTexture has been moved from by now, so a second
        // pass would set an empty texture.
        break;
    }
    headMeshRenderer->SetSharedMaterials(std::move(list));
}

void ClientModel::ChangeSkinColor(engine::Color color) {
    for (const auto& ref : bodyMeshRenderers) {
        engine::SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        std::vector<engine::MaterialPtr> list = r->SharedMaterials();
        for (engine::MaterialPtr& m : list) {
            if (!m) continue;
            engine::MaterialPtr copy = m->Copy();
            copy->SetColor(SKIN_COLOR_PARAMETER, color);
            m = std::move(copy);
        }
        r->SetSharedMaterials(std::move(list));
    }
}

void ClientModel::DrawSkinSymptom(std::shared_ptr<engine::Texture2D> decal) {
    // The decal is copied here, not moved, because the legs drawer still needs it.
    if (chestDrawer) chestDrawer->Draw(decal, ObjectOf(chestMeshRenderer));
    if (legsDrawer) legsDrawer->Draw(decal, ObjectOf(legsMeshRenderer));
}

void ClientModel::DrawSkinUltravioletSymptom(std::shared_ptr<engine::Texture2D> decal) {
    if (chestDrawer) chestDrawer->Draw(decal, ObjectOf(chestUltravioletMeshRenderer));
    if (legsDrawer) legsDrawer->Draw(decal, ObjectOf(legsUltravioletMeshRenderer));
}

void ClientModel::DrawLungsSymptom(std::shared_ptr<engine::Texture2D> decal) {
    if (!lungs) return;
    engine::Renderer* r = lungs->GetComponent<engine::Renderer>();
    if (!r) return;
    // The renderer's own instance, so the lungs of other clients keep their look.
    if (engine::MaterialPtr m = r->Material()) m->SetMainTexture(std::move(decal));
}

void ClientModel::DrawNoseSymptom(std::shared_ptr<engine::Texture2D> decal) {
    if (noseDrawer) noseDrawer->Draw(std::move(decal), ObjectOf(headMeshRenderer), modelIndex);
}

void ClientModel::DrawMouthSymptom(std::shared_ptr<engine::Texture2D> decal) {
    if (mouthDrawer) mouthDrawer->Draw(std::move(decal), ObjectOf(headMeshRenderer), modelIndex);
}
