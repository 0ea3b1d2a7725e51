#pragma once
// The symptom canvas of one character model: where its eyes, skin, ultraviolet skin layer, face
// spots and lungs are, and the operations that make a generated symptom visible on them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class SkinnedMeshRenderer;
class Texture2D;
} // namespace engine
class WoundsDrawer;
class SingleWoundDrawer;

class ClientModel : public engine::Component {
public:
    static constexpr const char* EYE_MATERIAL_MARK = "eye";
    static constexpr const char* SKIN_COLOR_PARAMETER = "_BaseColor";

    engine::Ref<engine::SkinnedMeshRenderer> headMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> chestMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> legsMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> chestUltravioletMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> legsUltravioletMeshRenderer;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> bodyMeshRenderers;
    engine::Ref<WoundsDrawer> chestDrawer;
    engine::Ref<WoundsDrawer> legsDrawer;
    engine::Ref<SingleWoundDrawer> noseDrawer;
    engine::Ref<SingleWoundDrawer> mouthDrawer;
    // Which face shape of the kit this model has; indexes the face spots' positions.
    int32_t modelIndex = 0;
    // Hidden until the lungs scanner shows it.
    engine::Ref<engine::GameObject> lungs;

    // Gives the head its own copy of the first material whose name contains "eye" (any case), with
    // `newEyeTexture` as main texture. Without head renderer or texture: a warning, nothing else.
    void ChangeEye(std::shared_ptr<engine::Texture2D> newEyeTexture);
    // One wound on the chest skin and one on the legs skin.
    void DrawSkinSymptom(std::shared_ptr<engine::Texture2D> decal);
    // One mark on each ultraviolet layer; shares the wound spots with the skin.
    void DrawSkinUltravioletSymptom(std::shared_ptr<engine::Texture2D> decal);
    // The lungs' own material shows `decal` as main texture.
    void DrawLungsSymptom(std::shared_ptr<engine::Texture2D> decal);
    void DrawNoseSymptom(std::shared_ptr<engine::Texture2D> decal);
    void DrawMouthSymptom(std::shared_ptr<engine::Texture2D> decal);
    // Replaces every material of every body renderer by a copy tinted `color`; the latest tint wins.
    void ChangeSkinColor(engine::Color color);

    // Shows the ultraviolet layers while ultraviolet light is on, hides them otherwise.
    void OnUltravioletEnabled(bool enabled);

protected:
    void Start() override;
    void OnDestroy() override;
};
