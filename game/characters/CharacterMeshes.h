#pragma once
// The geometry of one kit character, generated from a few body measurements: skin of head, chest,
// back, arms and legs (skinned to the rig), eyes, hair styles, outfits, shoes, the ultraviolet skin
// layers, the lungs, and where wounds and face marks go.
//
// Space: the model stands on y = 0 facing +z, its right hand towards +x; 1 unit is 1 metre. Joints
// rest unrotated, so a joint's space is the model's shifted by the joint's rest position. Skinned
// parts are in the model's space; rigid parts in the space of the joint they ride.
//
// Texture space: the chest (front of the torso and neck) fills its texture; the legs' texture
// holds the front of the hips above the fronts of the two legs; nothing overlaps, so a decal painted
// in texture space lands in one place only. The back halves are separate parts, out of reach of
// marks aimed at the front.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/HumanRig.h"
#include "engine/anim/MeshBuilder.h"
#include "engine/math/Math.h"

namespace CharacterKit {

using engine::Color;
using engine::HUMAN_JOINT_COUNT;
using engine::HumanJoint;
using engine::JointIndex;
using engine::SkinnedGeometry;
using engine::Vector3;

inline constexpr int FACE_SHAPES = 4;

struct BodyShape {
    std::string name = "Body";
    bool female = false;
    float height = 1.75f; // metres, feet to crown
    float build = 1.0f;   // girth of torso and limbs
    int face = 0;         // face shape, 0 .. FACE_SHAPES - 1 (the model's modelIndex)
};

// What a part takes its colour from in a colour set.
// Lips and Crease (the elderly look's wrinkles) follow the skin tone: a redder and a darker one.
enum class ColorRole { Skin, Hair, Top, Bottom, Accent, Shoes, Lips, Crease };

struct CharacterPart {
    std::string name;
    SkinnedGeometry geometry;
    ColorRole role = ColorRole::Skin;
    // Rigid parts ride this joint (geometry in its space); skinned parts have weights instead.
    HumanJoint joint = HumanJoint::Pelvis;
    bool Skinned() const { return geometry.weights != nullptr; }
};

// One alternative under the hair or outfit root: one or more parts shown together.
struct CharacterLook {
    std::string name;
    std::vector<CharacterPart> parts;
};

// A place for a wound: a point on the skin at rest and the skin's outward normal there, both in the
// model's space, and the joint the skin there moves with.
struct SkinSpot {
    Vector3 position;
    Vector3 normal;
    HumanJoint joint = HumanJoint::Spine;
};

struct CharacterMeshes {
    BodyShape shape;
    std::array<Vector3, HUMAN_JOINT_COUNT> jointPositions{}; // rest, model space
    std::array<Vector3, 2> ankles{};                         // left, right; rest, model space
    float thighLength = 0, shinLength = 0;

    // Skinned, model space.
    SkinnedGeometry chest, back, legs, legsBack, arms;
    SkinnedGeometry chestUltraviolet, legsUltraviolet; // the chest and legs skin, slightly inflated
    // Rigid, Head joint space: eyeballs, front and back of the head, lips, brows and lash lines,
    // the creases the elderly look shows.
    SkinnedGeometry eyes, face, scalp, lips, brows, wrinkles;
    // Rigid, Spine joint space.
    SkinnedGeometry lungs;
    // Rigid, each in its ankle's space (the ankle rides the knee and keeps the foot level).
    SkinnedGeometry shoeL, shoeR;

    std::vector<CharacterLook> hairStyles;
    std::vector<CharacterLook> outfits;
    // Shown in place of the chosen hair style by the elderly look; no parts: the chosen one stays.
    CharacterLook elderlyHair;

    std::vector<SkinSpot> chestSpots, legsSpots;
    // Nose tip and middle of the mouth on the skin, Head joint space, for every face shape on this
    // body's head (entry `shape.face` is this model's own).
    std::array<Vector3, FACE_SHAPES> noseTips{}, mouths{};

    Vector3 Joint(HumanJoint j) const { return jointPositions[static_cast<size_t>(JointIndex(j))]; }
};

CharacterMeshes GenerateCharacter(const BodyShape& shape);

} // namespace CharacterKit
