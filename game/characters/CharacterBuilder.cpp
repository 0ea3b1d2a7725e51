/*
 * Turns generated meshes, shared materials and a palette into a complete character under a model
 * object. The joints come first, because skinned renderers copy the bone list and other parts hang
 * from single joints. While renderers are created, those that change colour are noted with their
 * role in one list. That list then yields the tint targets, the colour sets and the elderly
 * colours, all matched by position. The animator, its player and the marker places are added last,
 * on top of the finished rig.
 */
#include "game/characters/CharacterBuilder.h"

#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/ModelMaker.h"
#include "engine/anim/SkinDeformer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace CharacterKit {

// The eye and lungs textures are set as given, while a null hair or cloth texture is skipped. The
// small clear map is one object shared by skin, lips and ultraviolet.
CharacterMaterials CharacterMaterials::Create(std::shared_ptr<Texture2D> eyeTexture,
                                              std::shared_ptr<Texture2D> lungsTexture,
                                              std::shared_ptr<Texture2D> hairTexture,
                                              std::shared_ptr<Texture2D> clothTexture) {
    CharacterMaterials m;
    // Skin, lips and the ultraviolet layers take their marks as paint over a clear map (an unset
    // map would read as opaque white): each renderer's paint starts as a copy of this one.
    auto unpainted = Texture2D::Create(4, 4);
    unpainted->name = "Unpainted";
    unpainted->Fill(Color::Clear());
    unpainted->Apply();
    m.skin = Material::Create("Skin", "Skin");
    m.skin->SetMainColor({0.87f, 0.69f, 0.56f, 1});
    m.skin->SetMainTexture(unpainted);
    m.eyes = Material::Create("Eyes_Mat", "Lit");
    m.eyes->SetMainTexture(std::move(eyeTexture));
    m.lips = Material::Create("Lips", "Skin");
    m.lips->SetMainTexture(unpainted);
    m.lips->SetMainColor({0.70f, 0.40f, 0.38f, 1});
    m.hair = Material::Create("Hair", "Lit");
    m.hair->SetMainColor({0.2f, 0.14f, 0.09f, 1});
    if (hairTexture) m.hair->SetMainTexture(std::move(hairTexture));
    m.cloth = Material::Create("Cloth", "Cloth");
    if (clothTexture) m.cloth->SetMainTexture(std::move(clothTexture));
    m.shoes = Material::Create("Shoes", "Lit");
    m.shoes->SetMainColor({0.15f, 0.12f, 0.1f, 1});
    m.ultraviolet = Material::Create("UltravioletSkin", "Ultraviolet");
    // The glow is the base colour times the mark's own: near white, so a green mark glows green (a
    // violet base turned every mark almost black), with a touch of the lamp's violet.
    m.ultraviolet->SetMainColor({1.0f, 0.9f, 1.0f, 0.0f});
    // Nothing glows until a mark is painted.
    m.ultraviolet->SetMainTexture(unpainted);
    m.lungs = Material::Create("Lungs", "Lungs");
    m.lungs->SetMainTexture(std::move(lungsTexture));
    return m;
}

// Six skin tones and seven sets of clothes give 42 colour sets. Each set of clothes lists top,
// bottom, accent and shoes, in that order.
CharacterPalette CharacterPalette::Default() {
    CharacterPalette p;
    p.skinTones = {{0.96f, 0.80f, 0.69f, 1}, {0.92f, 0.72f, 0.58f, 1}, {0.82f, 0.61f, 0.46f, 1},
                   {0.67f, 0.47f, 0.33f, 1}, {0.49f, 0.33f, 0.23f, 1}, {0.34f, 0.23f, 0.16f, 1}};
    p.hairColors = {{0.07f, 0.06f, 0.06f, 1}, {0.20f, 0.13f, 0.08f, 1}, {0.36f, 0.24f, 0.14f, 1},
                    {0.48f, 0.21f, 0.10f, 1}, {0.80f, 0.66f, 0.42f, 1}, {0.56f, 0.42f, 0.27f, 1}};
    p.clothes = {
        {{0.16f, 0.22f, 0.38f, 1},
         {0.25f, 0.35f, 0.55f, 1},
         {0.33f, 0.36f, 0.22f, 1},
         {0.30f, 0.20f, 0.12f, 1}},
        {{0.90f, 0.90f, 0.88f, 1},
         {0.40f, 0.40f, 0.42f, 1},
         {0.15f, 0.18f, 0.30f, 1},
         {0.08f, 0.08f, 0.08f, 1}},
        {{0.70f, 0.16f, 0.15f, 1},
         {0.16f, 0.20f, 0.30f, 1},
         {0.12f, 0.12f, 0.13f, 1},
         {0.85f, 0.85f, 0.85f, 1}},
        {{0.22f, 0.45f, 0.28f, 1},
         {0.62f, 0.55f, 0.40f, 1},
         {0.40f, 0.27f, 0.16f, 1},
         {0.28f, 0.18f, 0.10f, 1}},
        {{0.82f, 0.64f, 0.20f, 1},
         {0.22f, 0.22f, 0.24f, 1},
         {0.16f, 0.28f, 0.20f, 1},
         {0.45f, 0.45f, 0.45f, 1}},
        {{0.55f, 0.70f, 0.85f, 1},
         {0.14f, 0.17f, 0.32f, 1},
         {0.70f, 0.56f, 0.38f, 1},
         {0.08f, 0.08f, 0.08f, 1}},
        {{0.42f, 0.25f, 0.52f, 1},
         {0.10f, 0.10f, 0.11f, 1},
         {0.50f, 0.50f, 0.52f, 1},
         {0.40f, 0.10f, 0.10f, 1}},
    };
    return p;
}

namespace {
// Lips: the skin tone towards a rose, a little darker; creases: the skin tone darker.
Color LipsOf(Color skin) {
    // For the skin (0.96, 0.80, 0.69) the blend gives about (0.87, 0.59, 0.53), and the darkening
    // below brings it to (0.78, 0.51, 0.46). Green and blue are cut more than red, which keeps the
    // lips warm.
    Color c = Color::Lerp(skin, {0.74f, 0.30f, 0.32f, 1}, 0.42f);
    return {c.r * 0.9f, c.g * 0.86f, c.b * 0.86f, 1};
}
Color CreaseOf(Color skin) {
    // Red is cut least here too: (0.96, 0.80, 0.69) becomes about (0.69, 0.54, 0.47), a warm
    // shadow instead of a grey one.
    return {skin.r * 0.72f, skin.g * 0.68f, skin.b * 0.68f, 1};
}
} // namespace

// An empty list yields the clear colour for its roles. An index past the last set wraps round:
// with 6 tones and 7 clothes, set 42 equals set 0.
Color CharacterPalette::ColorOf(size_t index, ColorRole role) const {
    const size_t S = skinTones.size(), C = clothes.size(), H = hairColors.size();
    // The skin tone changes fastest, the clothes once per round of tones. With 6 tones and 7
    // clothes, index 8 gives tone 8 % 6 = 2 and clothes 8 / 6 = 1. The max keeps an empty tone
    // list from dividing by zero.
    const size_t s = S ? index % S : 0, c = C ? (index / std::max<size_t>(1, S)) % C : 0;
    switch (role) {
    case ColorRole::Skin:
        return S ? skinTones[s] : Color::Clear();
    case ColorRole::Hair:
        // With six hair colours the step of 5 gives six tones six different colours under the same
        // clothes, and the clothes shift that order. Index 8 (tone 2, clothes 1) takes (10 + 3) %
        // 6 = 1.
        return H ? hairColors[(s * 5 + c * 3) % H] : Color::Clear();
    case ColorRole::Top:
        return C ? clothes[c].top : Color::Clear();
    case ColorRole::Bottom:
        return C ? clothes[c].bottom : Color::Clear();
    case ColorRole::Accent:
        return C ? clothes[c].accent : Color::Clear();
    case ColorRole::Shoes:
        return C ? clothes[c].shoes : Color::Clear();
    case ColorRole::Lips:
        return S ? LipsOf(skinTones[s]) : Color::Clear();
    case ColorRole::Crease:
        return S ? CreaseOf(skinTones[s]) : Color::Clear();
    }
    return Color::Clear();
}

namespace {

// Working state of one BuildCharacter call. The bones must be filled before the first skinned
// renderer is made. The order of tints matters: position k stands for the same renderer in the
// targets, in every colour set and in the elderly lists.
struct Assembly {
    GameObject& model;
    const CharacterMeshes& meshes;
    CharacterParts parts;
    std::vector<Ref<Transform>> bones;
    std::vector<std::pair<SkinnedMeshRenderer*, ColorRole>> tints;

    // The position is relative to the parent; left out, the child sits at the parent's origin.
    GameObject* Child(Transform* parent, const std::string& name, Vector3 local = {}) {
        GameObject* go = model.world().CreateGameObject(name, parent);
        go->transform()->SetLocalPosition(local);
        return go;
    }

    // A part drawn with `material`: skinned parts go under the model and bend with the rig, rigid
    // ones ride their joint (or `parent` when given).
    SkinnedMeshRenderer* Renderer(const std::string& name, const SkinnedGeometry& g, MaterialPtr material,
                                  Transform* parent) {
        GameObject* go = Child(parent, name);
        auto* r = go->AddComponent<SkinnedMeshRenderer>(g.mesh, std::move(material));
        // Geometry without weights gets no deformer and simply moves with its parent. With
        // weights, the deformer takes its own copy of the bone list as it stands now, so joints
        // added later would not reach it.
        if (g.weights) {
            auto* d = go->AddComponent<SkinDeformer>();
            d->target = r;
            d->bones = bones;
            d->Bind(g.mesh, g.weights);
        }
        return r;
    }
};

// Turns a skin spot into a marker under its joint. It reads the joint from parts, so the rig must
// exist already.
WoundSpotPlacement Place(const CharacterParts& parts, const CharacterMeshes& meshes, const SkinSpot& s) {
    WoundSpotPlacement w;
    w.joint = parts.Joint(s.joint);
    // Spot and joint positions share the model's space, and plain subtraction is enough because
    // joints rest unrotated. With normal +Z, a spot at z 0.12 and a joint at z 0.02 give 0.12 +
    // 0.04 - 0.02 = 0.14.
    w.localPosition = s.position + s.normal * SPOT_DISTANCE - meshes.Joint(s.joint);
    // The marker's forward axis points against the normal, back at the skin.
    w.localRotation = Quaternion::LookRotation(-s.normal, Vector3::Up());
    // 0.04 to reach the skin plus 0.03 beyond it, 0.07 in all, so a ray of this length does not
    // stop just short of the surface.
    w.depth = SPOT_DISTANCE + 0.03f;
    return w;
}

} // namespace

// Expects a model that has not been built yet, since each call adds a full set of children and
// components. The pointers in the result own nothing; they refer to objects in the model's world.
CharacterParts BuildCharacter(GameObject& model, const CharacterMeshes& meshes,
                              const CharacterMaterials& materials, const CharacterPalette& palette) {
    Assembly a{model, meshes, {}, {}, {}};
    CharacterParts& parts = a.parts;
    parts.model = &model;

    // The rig: joints rest unrotated at their generated positions.
    for (int i = 0; i < HUMAN_JOINT_COUNT; ++i) {
        // Each joint is hung from a parent fetched out of parts.joints, so HumanJoint must list a
        // parent before its children. The pelvis hangs from the model itself.
        const HumanJoint j = static_cast<HumanJoint>(i);
        const HumanJoint parent = HumanJointParent(j);
        Transform* parentTransform = j == HumanJoint::Pelvis ? model.transform() : parts.Joint(parent);
        // Generated positions are in the model's space, while a child needs its offset from the
        // parent: a joint at height 1.1 under one at 0.9 gets 0.2.
        const Vector3 parentPosition = j == HumanJoint::Pelvis ? Vector3{} : meshes.Joint(parent);
        parts.joints[static_cast<size_t>(i)] =
            a.Child(parentTransform, HumanJointName(j), meshes.Joint(j) - parentPosition)->transform();
    }
    // Same order as HumanJoint. This must stay ahead of the first Renderer call below, which
    // copies the list into its deformer.
    for (Transform* t : parts.joints)
        a.bones.emplace_back(t);
    Transform* root = model.transform();
    Transform* head = parts.Joint(HumanJoint::Head);

    // Skin.
    parts.chest = a.Renderer("Chest", meshes.chest, materials.skin, root);
    SkinnedMeshRenderer* back = a.Renderer("Back", meshes.back, materials.skin, root);
    SkinnedMeshRenderer* arms = a.Renderer("Arms", meshes.arms, materials.skin, root);
    parts.legs = a.Renderer("Legs", meshes.legs, materials.skin, root);
    SkinnedMeshRenderer* legsBack = a.Renderer("LegsBack", meshes.legsBack, materials.skin, root);
    // The ultraviolet layers are not entered in tints, so no colour set replaces their material's
    // near-white base. The eyes and lungs are left out for the same reason: their colour is not a
    // matter of role.
    parts.chestUltraviolet =
        a.Renderer("ChestUltraviolet", meshes.chestUltraviolet, materials.ultraviolet, root);
    parts.legsUltraviolet =
        a.Renderer("LegsUltraviolet", meshes.legsUltraviolet, materials.ultraviolet, root);
    // The whole object is switched off, so showing a layer means activating its game object.
    parts.chestUltraviolet->gameObject()->SetActive(false);
    parts.legsUltraviolet->gameObject()->SetActive(false);

    parts.head = a.Renderer("Head", meshes.eyes, materials.eyes, head);
    parts.face = a.Renderer("Face", meshes.face, materials.skin, parts.head->transform());
    a.tints.emplace_back(a.Renderer("Lips", meshes.lips, materials.lips, parts.head->transform()),
                         ColorRole::Lips);
    SkinnedMeshRenderer* scalp = a.Renderer("Scalp", meshes.scalp, materials.skin, head);
    SkinnedMeshRenderer* brows = a.Renderer("Brows", meshes.brows, materials.hair, head);
    // These seven renderers all take the Skin role in the loop below, so one tone covers face,
    // body and limbs. A new piece of skin belongs in this list, or it keeps the material's own
    // colour.
    parts.bodyRenderers = {parts.face, scalp, parts.chest, back, arms, parts.legs, legsBack};
    for (SkinnedMeshRenderer* r : parts.bodyRenderers)
        a.tints.emplace_back(r, ColorRole::Skin);
    // Brows use the Hair role, so they change with the hair and turn grey with it in the elderly
    // look.
    a.tints.emplace_back(brows, ColorRole::Hair);

    for (int i = 0; i < 2; ++i) {
        const HumanJoint knee = i == 0 ? HumanJoint::KneeL : HumanJoint::KneeR;
        // The ankle is placed relative to its knee, so the shoe follows the lower leg. The same
        // transform is later given to the animator's rig as a foot.
        GameObject* ankle = a.Child(parts.Joint(knee), i == 0 ? "AnkleL" : "AnkleR",
                                    meshes.ankles[static_cast<size_t>(i)] - meshes.Joint(knee));
        parts.feet[static_cast<size_t>(i)] = ankle->transform();
        a.tints.emplace_back(a.Renderer(i == 0 ? "ShoeL" : "ShoeR", i == 0 ? meshes.shoeL : meshes.shoeR,
                                        materials.shoes, ankle->transform()),
                             ColorRole::Shoes);
    }

    GameObject* lungs = a.Child(parts.Joint(HumanJoint::Spine), "Lungs");
    // A plain mesh renderer without a deformer: the lungs follow the spine joint as one rigid
    // piece.
    lungs->AddComponent<MeshFilter>(meshes.lungs.mesh);
    lungs->AddComponent<MeshRenderer>(materials.lungs);
    lungs->SetActive(false);
    parts.lungs = lungs;

    // Looks: hair styles ride the head; outfits bend with the body.
    auto* maker = model.AddComponent<ModelMaker>();
    parts.maker = maker;
    GameObject* hairRoot = a.Child(head, "Hair");
    for (const CharacterLook& look : meshes.hairStyles) {
        GameObject* style = a.Child(hairRoot->transform(), look.name);
        for (const CharacterPart& p : look.parts) {
            // A hair style may contain parts that are not hair. Those are drawn with the cloth
            // material and coloured by their own role.
            MaterialPtr m = p.role == ColorRole::Hair ? materials.hair : materials.cloth;
            SkinnedMeshRenderer* r =
                a.Renderer(p.name, p.geometry, m, p.Skinned() ? root : style->transform());
            a.tints.emplace_back(r, p.role);
        }
    }
    maker->hairRoot = hairRoot;
    // With no elderly hair parts no object is made, and the maker's elderlyHair is left
    // unassigned.
    if (!meshes.elderlyHair.parts.empty()) {
        GameObject* elderly = a.Child(head, "ElderlyHair");
        for (const CharacterPart& p : meshes.elderlyHair.parts)
            a.tints.emplace_back(a.Renderer(p.name, p.geometry, materials.hair, elderly->transform()),
                                 p.role);
        elderly->SetActive(false);
        maker->elderlyHair = elderly;
    }
    GameObject* elderlyFace = a.Child(head, "ElderlyFace");
    // Wrinkles use the skin material but the Crease role, so they come out as a darker shade of
    // whichever tone the face has.
    a.tints.emplace_back(a.Renderer("Wrinkles", meshes.wrinkles, materials.skin, elderlyFace->transform()),
                         ColorRole::Crease);
    elderlyFace->SetActive(false);
    maker->elderlyFace = elderlyFace;
    // Outfits hang from the model's root, not from a joint; their skinned parts follow the body
    // through their deformers.
    GameObject* outfitRoot = a.Child(root, "Outfit");
    for (const CharacterLook& look : meshes.outfits) {
        GameObject* outfit = a.Child(outfitRoot->transform(), look.name);
        for (const CharacterPart& p : look.parts)
            a.tints.emplace_back(a.Renderer(p.name, p.geometry, materials.cloth, outfit->transform()),
                                 p.role);
    }
    maker->outfitRoot = outfitRoot;

    // Colour sets by role, and the elderly look's grey hair and paler skin.
    for (const auto& [renderer, role] : a.tints) {
        (void)role;
        // Every tinted renderer has to be in the list by now. One added after this loop would have
        // neither a target nor a colour.
        maker->tintTargets.push_back({renderer, std::string(Material::MAIN_COLOR)});
    }
    // One set per pair of skin tone and clothes. If either list is empty there are no sets at all.
    for (size_t i = 0; i < palette.SetCount(); ++i) {
        ModelMaker::ColorSet set;
        set.name = "Colors" + std::to_string(i);
        for (const auto& [renderer, role] : a.tints) {
            (void)renderer;
            // Colours are pushed in the order of the tint targets above, so colour k belongs to
            // target k.
            set.colors.push_back(palette.ColorOf(i, role));
        }
        maker->colorSets.push_back(std::move(set));
    }
    // Two parallel lists are filled here, a target colour and a blend for each tint, in the same
    // order as the targets.
    maker->elderlyColors.name = "Elderly";
    for (const auto& [renderer, role] : a.tints) {
        (void)renderer;
        // Lips and creases follow the paler skin.
        const bool skinLike = role == ColorRole::Skin || role == ColorRole::Lips || role == ColorRole::Crease;
        // Roles without an elderly colour, such as clothes and shoes, get clear with a blend of 0.
        // They are still pushed, because skipping one would shift all later entries onto the wrong
        // renderers.
        const Color target = role == ColorRole::Skin     ? palette.elderlySkin
                             : role == ColorRole::Lips   ? LipsOf(palette.elderlySkin)
                             : role == ColorRole::Crease ? CreaseOf(palette.elderlySkin)
                             : role == ColorRole::Hair   ? palette.elderlyHair
                                                         : Color::Clear();
        maker->elderlyColors.colors.push_back(target);
        // Lips and creases share the skin's blend, so they keep step with it. In the default
        // palette that is 0.35, against 0.92 for hair.
        maker->elderlyBlend.push_back(skinLike                  ? palette.elderlySkinBlend
                                      : role == ColorRole::Hair ? palette.elderlyHairBlend
                                                                : 0.0f);
    }

    // Animation: off until the client first walks.
    auto* animator = model.AddComponent<Animator>();
    // States carry the same names as the clips assigned below; a name missing from either side
    // would leave a state without its clip.
    for (const char* s : CharacterAnimations::ALL)
        animator->states.emplace_back(s);
    animator->clips = CharacterAnimations::DefaultCharacterClips();
    for (size_t i = 0; i < parts.joints.size(); ++i)
        animator->rig.joints[i] = parts.joints[i];
    // The rest pose is read from the joints, so this comes after they are assigned and before
    // anything has moved them.
    animator->rig.CaptureRest();
    animator->rig.thighLength = meshes.thighLength;
    animator->rig.feet = {Ref<Transform>(parts.feet[0]), Ref<Transform>(parts.feet[1])};
    animator->rig.shinLength = meshes.shinLength;
    animator->SetEnabled(false);
    auto* player = model.AddComponent<AnimationPlayer>();
    // The player works through this animator, so both are made here and returned together in
    // parts.
    player->animator = animator;
    parts.animator = animator;
    parts.player = player;

    // Placements keep the order of the generated spots, so an index into one list fits the other.
    for (const SkinSpot& s : meshes.chestSpots)
        parts.chestSpots.push_back(Place(parts, meshes, s));
    for (const SkinSpot& s : meshes.legsSpots)
        parts.legsSpots.push_back(Place(parts, meshes, s));
    for (int f = 0; f < FACE_SHAPES; ++f) {
        // One entry per face shape, at that shape's index. Nothing is subtracted here, unlike in
        // Place, so the generated points must already be relative to the Head joint. The marker
        // stands 0.04 in front along +Z.
        parts.nosePositions.push_back(meshes.noseTips[static_cast<size_t>(f)] + Vector3{0, 0, SPOT_DISTANCE});
        parts.mouthPositions.push_back(meshes.mouths[static_cast<size_t>(f)] + Vector3{0, 0, SPOT_DISTANCE});
    }
    // Half a turn about Y points the marker's forward axis along -Z, back at the face it stands in
    // front of.
    parts.faceSpotRotation = Quaternion::Euler(0, 180, 0);
    return parts;
}

} // namespace CharacterKit
