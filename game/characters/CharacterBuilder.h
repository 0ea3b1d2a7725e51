#pragma once
// Assembles a kit character under a model object from its generated meshes: the rig's joints; the
// renderers of skin, eyes, hair styles and outfits, skinned parts with their deformers; the lungs;
// the animator with the six clips (switched off until the first walk), the animation player, and
// the model maker with its looks, colour sets and elderly look.
//
//   static const CharacterMeshes meshes = GenerateCharacter({"Male0", false, 1.78f, 1.0f, 0});
//   CharacterParts parts = BuildCharacter(*model, meshes, materials, CharacterPalette::Default());
//
// The meshes and materials are shared by every character built from them; per-character changes
// (tints, decals, bending) go to copies.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterMeshes.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {
class Animator;
class AnimationPlayer;
class GameObject;
class SkinnedMeshRenderer;
class Texture2D;
class Transform;
} // namespace engine

namespace CharacterKit {

using engine::AnimationPlayer;
using engine::Animator;
using engine::GameObject;
using engine::MaterialPtr;
using engine::Quaternion;
using engine::SkinnedMeshRenderer;
using engine::Texture2D;
using engine::Transform;

class ModelMaker;

// The kit's shared materials. The eye material's name contains "eye" (code finds it by that).
struct CharacterMaterials {
    MaterialPtr skin; // "Skin" shader
    MaterialPtr eyes; // "Eyes_Mat"
    MaterialPtr lips;
    MaterialPtr hair;
    MaterialPtr cloth; // "Cloth" shader: see-through inside the X-ray's sphere
    MaterialPtr shoes;
    MaterialPtr ultraviolet; // "Ultraviolet" shader, for the hidden skin layers
    MaterialPtr lungs;       // "Lungs" shader

    // The hair and cloth pictures multiply the hair's and each garment's colour (drawn from the
    // content's recipes: locks of strands; weave, folds, hems and seams); without them those are flat.
    static CharacterMaterials Create(std::shared_ptr<Texture2D> eyeTexture, std::shared_ptr<Texture2D> lungsTexture,
                                     std::shared_ptr<Texture2D> hairTexture = nullptr,
                                     std::shared_ptr<Texture2D> clothTexture = nullptr);
};

// The colours characters are dressed in. Colour sets are every skin tone with every set of clothes,
// with the hair colours mixed in, so a kit has skinTones × clothes sets.
struct CharacterPalette {
    struct Clothes {
        Color top, bottom, accent, shoes;
    };
    std::vector<Color> skinTones;
    std::vector<Color> hairColors;
    std::vector<Clothes> clothes;
    Color elderlyHair{0.80f, 0.80f, 0.78f, 1};
    float elderlyHairBlend = 0.92f;
    Color elderlySkin{0.95f, 0.88f, 0.84f, 1};
    float elderlySkinBlend = 0.35f;

    static CharacterPalette Default();
    size_t SetCount() const { return skinTones.size() * clothes.size(); }
    // The colour of `role` in set `index`.
    Color ColorOf(size_t index, ColorRole role) const;
};

// A wound spot marker's place: under `joint`, in front of the skin, looking at it.
struct WoundSpotPlacement {
    Transform* joint = nullptr;
    Vector3 localPosition;
    Quaternion localRotation;
    // From the marker to the skin along its forward axis, plus a margin.
    float depth = 0;
};

// How far in front of the skin the wound and face spot markers sit.
inline constexpr float SPOT_DISTANCE = 0.04f;

struct CharacterParts {
    GameObject* model = nullptr;
    Animator* animator = nullptr;
    AnimationPlayer* player = nullptr;
    ModelMaker* maker = nullptr;
    std::array<Transform*, HUMAN_JOINT_COUNT> joints{};
    std::array<Transform*, 2> feet{}; // the ankles the shoes ride, below the knees

    // The head's renderer draws the eyes and holds the eye material; the skin of the face and the
    // lips are its children (so marks painted on the head reach them), the back of the head is not.
    SkinnedMeshRenderer* head = nullptr;
    SkinnedMeshRenderer* face = nullptr;
    SkinnedMeshRenderer* chest = nullptr;
    SkinnedMeshRenderer* legs = nullptr;
    SkinnedMeshRenderer* chestUltraviolet = nullptr; // hidden
    SkinnedMeshRenderer* legsUltraviolet = nullptr;  // hidden
    // Every renderer of skin: face, back of the head, chest, back, arms, legs, back of the legs.
    std::vector<SkinnedMeshRenderer*> bodyRenderers;
    GameObject* lungs = nullptr; // hidden; a MeshRenderer with its MeshFilter

    std::vector<WoundSpotPlacement> chestSpots, legsSpots;
    // Face mark spots in the Head joint's space, one per face shape, and their rotation there.
    std::vector<Vector3> nosePositions, mouthPositions;
    Quaternion faceSpotRotation;

    Transform* Joint(HumanJoint j) const { return joints[static_cast<size_t>(JointIndex(j))]; }
};

CharacterParts BuildCharacter(GameObject& model, const CharacterMeshes& meshes,
                              const CharacterMaterials& materials, const CharacterPalette& palette);

} // namespace CharacterKit
