/*
 * Builds the checkpoint's scenery from primitive shapes: ground and roads, fence, bus, vehicles,
 * props, the booth and the gate's frame. BuildCheckpointSet runs a short-lived Builder whose
 * methods place pieces through SetPiece, which finds the surface by name and picks mesh detail and
 * shadow casting from the piece's size and place. Lights go through Glowing instead, with an unlit
 * material. Meshes are combined only after the pieces of a part exist, and the gate's moving bar
 * is kept out of that. Positions are plain numbers, and touching pieces rely on each other's
 * sizes.
 */
#include "game/scene/CheckpointSet.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "engine/core/StaticRegistry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

using namespace engine;

namespace {

// The set's own scatter, seeded once: the game's shared generator is never drawn from here.
struct Scatter {
    // The fixed seed gives the same scatter at each build. The engine's numbers are laid down by
    // the C++ standard but the distribution's are not, so another standard library may place
    // things differently.
    std::mt19937 rng{20240916u};
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
};

// Surface names already reported missing (once per run).
std::set<std::string> missingTold;
// Empties the set when the statics are reset, so a surface still missing afterwards is reported
// anew.
StaticReset resetMissing([] { missingTold.clear(); });

MaterialPtr SurfaceOf(const GameContent& content, const std::string& name) {
    if (MaterialPtr m = content.Surface(name)) return m;
    // `second` is true just for a name not yet in the set, so forty pieces of one missing surface
    // give one error line.
    if (missingTold.insert(name).second)
        Log::Error("environment.json: no surface \"" + name + "\"; the pieces made of it are plain grey");
    static MaterialPtr grey = [] {
        MaterialPtr m = Material::Create("MissingSurface", "Lit");
        m->SetMainColor({0.6f, 0.6f, 0.6f, 1});
        return m;
    }();
    return grey;
}

// A lamp's glass or a vehicle's lights: unlit, so it reads as giving light.
MaterialPtr Glow(const std::string& name, Color color) {
    // Makes a new material at each call, so code with several lights of one kind calls it once and
    // shares the result.
    MaterialPtr m = Material::Create(name, "Unlit");
    m->SetMainColor(color);
    return m;
}

// Takes a finished material in place of a surface name, leaves the mesh at its default detail and
// casts no shadow wherever it stands.
MeshRenderer* Glowing(World& world, const std::string& name, Transform* parent, PrimitiveType shape, Vector3 position,
                      Vector3 scale, const MaterialPtr& material, Vector3 euler = {}) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalEulerAngles(euler);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(shape));
    auto* r = go->AddComponent<MeshRenderer>(material);
    r->castShadows = false;
    return r;
}

// Holds references only, so the world and the content must outlive it.
struct Builder {
    World& world;
    const GameContent& content;

    MeshRenderer* Piece(const std::string& name, Transform* parent, PrimitiveType shape, Vector3 position,
                        Vector3 scale, const std::string& surface, Vector3 euler = {}) {
        return SetPiece(world, content, name, parent, shape, position, scale, surface, euler);
    }
    Transform* Group(const std::string& name, Transform* parent, Vector3 position, float yaw = 0) {
        GameObject* go = world.CreateGameObject(name, parent);
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalEulerAngles({0, yaw, 0});
        return go->transform();
    }
    // A sign board facing -z (towards the booth), with a back and a post of its own when `post`.
    void Sign(const std::string& name, Transform* parent, Vector3 position, Vector2 size, const std::string& face,
              float yaw, bool post) {
        Transform* g = Group(name, parent, position, yaw);
        // The board spans 0.005 to 0.035 behind the face, so the two share no plane and cannot
        // flicker; the extra 0.06 gives a rim of 0.03 all round.
        Piece("Board", g, PrimitiveType::Box, {0, 0, 0.02f}, {size.x + 0.06f, size.y + 0.06f, 0.03f}, "steel");
        Piece("Face", g, PrimitiveType::Quad, {0, 0, 0}, {size.x, size.y, 1}, face);
        if (post) {
            // The sign's height doubles as the post's length, so the parent has to stand at ground
            // level. A cylinder is 2 high unscaled, hence the half: at 1.7 the post is centred
            // 0.85 below the sign and reaches from its middle to the ground.
            const float h = position.y;
            Piece("Post", g, PrimitiveType::Cylinder, {0, -h * 0.5f, 0.05f}, {0.07f, h * 0.5f, 0.07f}, "steel");
        }
    }

    // The flat layers end at different heights so that overlapping ones do not flicker: the
    // apron's top is at 0.02, the exit road's at 0.022, the road's at 0.024, and the dashes and
    // stop line reach 0.0285. A new layer needs a height of its own.
    void Ground(Transform* env) {
        Piece("Ground", env, PrimitiveType::Plane, {0, 0, 30}, {50, 1, 50}, "ground");
        // The road the queue comes along, the checkpoint's apron and the exit road through the gate.
        Piece("Road", env, PrimitiveType::Box, {-12, 0.012f, 6}, {124, 0.024f, 3.6f}, "asphalt");
        Piece("Apron", env, PrimitiveType::Box, {0, 0.01f, 2.6f}, {9, 0.02f, 3.2f}, "concrete");
        Piece("ExitRoad", env, PrimitiveType::Box, {5.6f, 0.011f, 9.5f}, {3.4f, 0.022f, 16}, "asphalt", {0, -30, 0});
        for (int side = 0; side < 2; ++side)
            Piece(side ? "KerbFar" : "KerbNear", env, PrimitiveType::Box, {-12, 0.05f, side ? 7.86f : 4.14f},
                  {124, 0.1f, 0.16f}, "concrete_block");
        // Dashes down the middle of the road, and the line the queue stops at.
        for (int i = 0; i < 40; ++i)
            Piece("Dash" + std::to_string(i), env, PrimitiveType::Box, {-70 + 3.0f * static_cast<float>(i), 0.026f, 6.0f},
                  {1.6f, 0.005f, 0.12f}, "marking");
        Piece("StopLine", env, PrimitiveType::Box, {0, 0.026f, 4.5f}, {3.2f, 0.005f, 0.25f}, "marking");
        for (int i = 0; i < 5; ++i) // hatching where the booth's apron meets the road
            Piece("Hatch" + std::to_string(i), env, PrimitiveType::Box,
                  {-3.8f + 1.9f * static_cast<float>(i), 0.024f, 3.6f}, {0.3f, 0.005f, 1.4f}, "hazard_stripes",
                  {0, 40, 0});
    }

    // Returns the new group and not `root`, so the caller combines just these pieces and leaves
    // alone whatever else hangs under the booth.
    Transform* Booth(Transform* root) {
        Transform* booth = Group("Set", root, {});
        Piece("Floor", booth, PrimitiveType::Box, {0, 0.02f, 0}, {3.4f, 0.04f, 2.6f}, "steel");
        Piece("Table", booth, PrimitiveType::Box, {0, 0.9f, 0.8f}, {2.4f, 0.08f, 0.7f}, "table_wood");
        Piece("TableEdge", booth, PrimitiveType::Box, {0, 0.9f, 1.15f}, {2.42f, 0.09f, 0.03f}, "steel");
        Piece("TableFront", booth, PrimitiveType::Box, {0, 0.45f, 1.12f}, {2.4f, 0.9f, 0.06f}, "booth_paint");
        // `side` is -1 and then 1, which mirrors walls, posts and ribs about x 0. The factors just
        // below 1 pull posts and ribs inwards, so a rib stands out 0.036 from the wall's inner
        // face.
        for (int side = -1; side <= 1; side += 2) {
            const float x = 1.7f * static_cast<float>(side);
            Piece(side < 0 ? "WallLeft" : "WallRight", booth, PrimitiveType::Box, {x, 1.3f, 0}, {0.08f, 2.6f, 2.6f},
                  "booth_paint");
            // The window's frame: a post at the front corner and a sill under the side window.
            Piece(side < 0 ? "PostLeft" : "PostRight", booth, PrimitiveType::Box, {x * 0.985f, 1.75f, 1.25f},
                  {0.12f, 1.7f, 0.12f}, "olive_paint");
            Piece(side < 0 ? "RibLeft" : "RibRight", booth, PrimitiveType::Box, {x * 0.97f, 1.3f, 0.2f},
                  {0.05f, 2.5f, 0.08f}, "olive_paint");
        }
        Piece("Header", booth, PrimitiveType::Box, {0, 2.5f, 1.25f}, {3.5f, 0.24f, 0.14f}, "olive_paint");
        Piece("Roof", booth, PrimitiveType::Box, {0, 2.62f, 0.2f}, {3.5f, 0.08f, 3.0f}, "booth_paint");
        Piece("RoofLip", booth, PrimitiveType::Box, {0, 2.7f, 1.72f}, {3.7f, 0.14f, 0.1f}, "olive_paint");
        // An unturned quad faces -z, which here is towards the booth; half a turn makes the sign
        // readable from the road.
        Piece("RoofSign", booth, PrimitiveType::Quad, {0, 2.95f, 1.8f}, {1.6f, 0.6f, 1}, "sign_checkpoint",
              {0, 180, 0});
        // Sandbags piled against the booth's front, either side of where the client stands.
        for (int side = -1; side <= 1; side += 2)
            for (int row = 0; row < 3; ++row)
                for (int i = 0; i < 4 - row; ++i) {
                    // Rows hold 4, 3 and 2 bags, and each starts half a step further out (0.26 of
                    // 0.52), so bags lie over the joints below: the inner ones are at 2.05, 2.31
                    // and 2.57.
                    const float x = static_cast<float>(side) * (2.05f + 0.52f * static_cast<float>(i) +
                                                               0.26f * static_cast<float>(row));
                    Piece("Sandbag", booth, PrimitiveType::Capsule,
                          {x, 0.12f + 0.21f * static_cast<float>(row), 1.55f}, {0.26f, 0.27f, 0.3f}, "sandbag",
                          {0, 0, 90});
                }
        return booth;
    }

    void Fence(Transform* env) {
        // Chain-link along the zone's edge, open where the kill route and the exit road go through.
        const float z = 9.6f;
        // Asked separately for each post and for the middle of each panel. For the second opening
        // the panels centred at 4.5 and 7.5 and the post at 6 drop out, while the posts at 3 and 9
        // stay, so the real gap is 3 to 9.
        auto open = [](float x) { return (x > -5.4f && x < -2.0f) || (x > 4.3f && x < 8.2f); };
        Transform* fence = Group("Fence", env, {0, 0, 0});
        for (int i = 0; i < 28; ++i) {
            const float x0 = -42 + 3.0f * static_cast<float>(i), x1 = x0 + 3.0f, mid = (x0 + x1) * 0.5f;
            // Has to come before the `continue`: the panel from 3 to 6 is left out, but the post
            // at 3 still ends the panel before it.
            if (!open(x0)) Piece("Post", fence, PrimitiveType::Cylinder, {x0, 1.2f, z}, {0.07f, 1.2f, 0.07f}, "steel");
            if (open(mid)) continue;
            Piece("Mesh", fence, PrimitiveType::Quad, {mid, 1.15f, z}, {3.0f, 2.2f, 1}, "chainlink");
            Piece("Rail", fence, PrimitiveType::Cylinder, {mid, 2.3f, z}, {0.04f, 1.5f, 0.04f}, "steel", {0, 0, 90});
        }
        // Concrete blocks either side of the openings.
        const float blocks[] = {-5.9f, -1.5f, 3.8f, 8.7f};
        for (float x : blocks)
            Piece("Block", env, PrimitiveType::Box, {x, 0.4f, z - 0.2f}, {0.8f, 0.8f, 1.6f}, "concrete_block",
                  {0, 90, 0});
        // No post of its own, as the fence carries it; 0.05 less in z keeps it on the booth's side
        // of the mesh.
        Sign("QuarantineSign", env, {-9.0f, 1.35f, z - 0.05f}, {1.6f, 0.8f}, "sign_quarantine", 0, false);
        Sign("FenceSign", env, {14.0f, 1.35f, z - 0.05f}, {1.6f, 0.8f}, "sign_quarantine", 0, false);
    }

    Transform* GateFrame(Transform* gateRoot, Transform* bar) {
        // Two posts and a beam; the bar rides between the posts (the gate moves its parent).
        Transform* gate = Group("Frame", gateRoot, {});
        for (int side = -1; side <= 1; side += 2)
            Piece(side < 0 ? "PostLeft" : "PostRight", gate, PrimitiveType::Box,
                  {1.45f * static_cast<float>(side), 1.65f, 0}, {0.18f, 3.3f, 0.18f}, "hazard_stripes");
        Piece("Beam", gate, PrimitiveType::Box, {0, 3.35f, 0}, {3.1f, 0.16f, 0.2f}, "olive_paint");
        Piece("ControlBox", gate, PrimitiveType::Box, {-1.9f, 0.6f, -0.1f}, {0.45f, 1.2f, 0.4f}, "olive_paint");
        Glowing(world, "Signal", gate, PrimitiveType::Sphere, {-1.9f, 1.28f, -0.1f}, Vector3::One() * 0.14f,
                Glow("GateSignal", {0.95f, 0.3f, 0.2f, 1}));
        // Hung from `bar` and not from the frame, so it follows the gate's movement and stays out
        // of the combined mesh, which is made from the returned frame alone. With the bar raised
        // to 2 it sits at 2.95, just under the beam.
        Piece("BarMesh", bar, PrimitiveType::Box, {0, 0.95f, 0}, {2.75f, 0.14f, 0.1f}, "barrier_stripes");
        Piece("BarSkirt", bar, PrimitiveType::Box, {0, 0.55f, 0}, {2.6f, 0.05f, 0.05f}, "steel");
        Sign("ZoneSign", gate, {2.4f, 1.9f, -0.2f}, {1.2f, 0.6f}, "sign_zone", 0, true);
        return gate;
    }

    void Bus(Transform* env) {
        Transform* bus = Group("Bus", env, {9.6f, 0, 13.6f}, -30);
        // Skirt, windows and stripe are boxes right through the body, each 0.02 to 0.04 wider, so
        // only their outer skin shows. Giving one the body's exact width would make the surfaces
        // flicker.
        Piece("Body", bus, PrimitiveType::Box, {0, 1.6f, 0}, {2.6f, 2.3f, 9.0f}, "bus_paint");
        Piece("Skirt", bus, PrimitiveType::Box, {0, 0.5f, 0}, {2.62f, 0.4f, 9.02f}, "rubber");
        Piece("Windows", bus, PrimitiveType::Box, {0, 2.05f, 0.4f}, {2.64f, 0.7f, 7.4f}, "glass");
        Piece("Windscreen", bus, PrimitiveType::Box, {0, 1.95f, 4.51f}, {2.3f, 1.0f, 0.03f}, "glass");
        Piece("Door", bus, PrimitiveType::Box, {-1.31f, 1.35f, 3.3f}, {0.03f, 1.9f, 0.9f}, "glass");
        Piece("Roof", bus, PrimitiveType::Box, {0, 2.8f, 0}, {2.5f, 0.12f, 8.9f}, "booth_paint");
        Piece("Stripe", bus, PrimitiveType::Box, {0, 1.2f, 0}, {2.63f, 0.12f, 9.03f}, "barrier_stripes");
        Piece("Destination", bus, PrimitiveType::Quad, {-1.33f, 2.55f, 0.4f}, {2.4f, 0.28f, 1}, "sign_bus",
              {0, 90, 0});
        for (int side = -1; side <= 1; side += 2)
            for (int axle = -1; axle <= 1; axle += 2) {
                const Vector3 at{1.2f * static_cast<float>(side), 0.5f, 3.0f * static_cast<float>(axle)};
                Piece("Wheel", bus, PrimitiveType::Cylinder, at, {1.0f, 0.16f, 1.0f}, "rubber", {0, 0, 90});
                Piece("Hub", bus, PrimitiveType::Cylinder, at + Vector3{0.09f * static_cast<float>(side), 0, 0},
                      {0.45f, 0.02f, 0.45f}, "steel", {0, 0, 90});
            }
        const MaterialPtr light = Glow("BusLight", {1.0f, 0.95f, 0.8f, 1});
        for (int side = -1; side <= 1; side += 2)
            Glowing(world, "Headlight", bus, PrimitiveType::Box, {0.95f * static_cast<float>(side), 0.9f, 4.51f},
                    {0.3f, 0.16f, 0.03f}, light);
    }

    void Vehicles(Transform* env) {
        // A jeep parked behind the fence and an abandoned car by the road.
        auto car = [&](const std::string& name, Vector3 at, float yaw, const std::string& paint, float length) {
            // Cabin, glass and axles scale with `length`: at 3.9 the cabin is 1.95 long and the
            // axles sit 1.25 either side of the middle. The glass is wider than the cabin but
            // shorter, so it shows at the sides only.
            Transform* c = Group(name, env, at, yaw);
            Piece("Body", c, PrimitiveType::Box, {0, 0.65f, 0}, {1.8f, 0.7f, length}, paint);
            Piece("Cabin", c, PrimitiveType::Box, {0, 1.25f, -0.2f}, {1.6f, 0.6f, length * 0.5f}, paint);
            Piece("Glass", c, PrimitiveType::Box, {0, 1.25f, -0.2f}, {1.62f, 0.4f, length * 0.46f}, "glass");
            for (int side = -1; side <= 1; side += 2)
                for (int axle = -1; axle <= 1; axle += 2)
                    Piece("Wheel", c, PrimitiveType::Cylinder,
                          {0.85f * static_cast<float>(side), 0.36f, length * 0.32f * static_cast<float>(axle)},
                          {0.72f, 0.12f, 0.72f}, "rubber", {0, 0, 90});
        };
        car("Jeep", {-10.5f, 0, 13.5f}, 70, "olive_paint", 3.9f);
        car("Truck", {-16.0f, 0, 14.5f}, 95, "olive_paint", 5.2f);
        car("OldCar", {-8.5f, 0, 8.6f}, 8, "steel", 4.2f);
    }

    void Props(Transform* env) {
        // Crates and trees draw from this one sequence, one number per crate and then four per
        // tree. Adding a crate or another draw therefore moves every tree that comes after it.
        Scatter s;
        // Crates stacked by the fence, barrels by the gate.
        const Vector3 crates[] = {{-6.9f, 0.45f, 8.6f}, {-7.8f, 0.45f, 8.8f}, {-7.3f, 1.35f, 8.7f},
                                  {3.2f, 0.4f, 8.4f},   {12.0f, 0.45f, 8.6f}, {12.9f, 0.45f, 8.5f}};
        for (const Vector3& c : crates)
            Piece("Crate", env, PrimitiveType::Box, c, Vector3::One() * (c.y > 1 ? 0.8f : 0.9f), "crate_wood",
                  {0, s.Range(-12, 12), 0});
        const Vector3 barrels[] = {{4.9f, 0.45f, 2.6f}, {5.5f, 0.45f, 2.9f}, {5.1f, 0.45f, 3.4f}, {-4.6f, 0.45f, 3.2f}};
        for (const Vector3& b : barrels)
            Piece("Barrel", env, PrimitiveType::Cylinder, b, {0.58f, 0.45f, 0.58f}, "olive_paint");
        // Sandbags round the barrels.
        for (int i = 0; i < 6; ++i)
            Piece("Sandbag", env, PrimitiveType::Capsule, {4.6f + 0.5f * static_cast<float>(i % 3), 0.12f + 0.2f * (i / 3), 2.0f},
                  {0.26f, 0.27f, 0.3f}, "sandbag", {0, 0, 90});
        // Street lamps along the far side of the road.
        const MaterialPtr lampGlass = Glow("LampGlass", {1.0f, 0.93f, 0.75f, 1});
        for (int i = 0; i < 7; ++i) {
            const float x = -34 + 12.0f * static_cast<float>(i);
            Transform* lamp = Group("Lamp", env, {x, 0, 8.3f});
            Piece("Pole", lamp, PrimitiveType::Cylinder, {0, 2.6f, 0}, {0.12f, 2.6f, 0.12f}, "steel");
            // Reaches towards -z, from the pole at z 8.3 to a head at 7.1, which is over the road,
            // whose edge is at 7.8.
            Piece("Arm", lamp, PrimitiveType::Box, {0, 5.1f, -0.6f}, {0.08f, 0.08f, 1.3f}, "steel");
            Piece("Head", lamp, PrimitiveType::Box, {0, 5.05f, -1.2f}, {0.3f, 0.12f, 0.5f}, "steel");
            Glowing(world, "Glass", lamp, PrimitiveType::Box, {0, 4.98f, -1.2f}, {0.24f, 0.03f, 0.42f}, lampGlass);
        }
        Sign("WaitSign", env, {-1.9f, 1.7f, 4.3f}, {0.7f, 0.7f}, "sign_wait", -15, true);
        // Trees off in the fields, where the fog takes them.
        for (int i = 0; i < 26; ++i) {
            // The angle is in radians about +z, so the trees fan out behind the fence. The nearest
            // possible z is 10 + cos(1.2) * 22, about 18, well past the fence at 9.6.
            const float angle = s.Range(-1.2f, 1.2f), dist = s.Range(22, 70);
            const Vector3 at{std::sin(angle) * dist * 1.3f, 0, 10 + std::cos(angle) * dist};
            const float h = s.Range(3.5f, 7.0f);
            Transform* tree = Group("Tree", env, at, s.Range(0, 360));
            Piece("Trunk", tree, PrimitiveType::Cylinder, {0, h * 0.3f, 0}, {0.3f, h * 0.3f, 0.3f}, "bark");
            // Sizes are written for a tree 5 high and scaled by h / 5, so crowns keep their
            // proportion to the trunk, which ends at 0.6 h inside this lower crown.
            Piece("Crown", tree, PrimitiveType::Sphere, {0, h * 0.7f, 0}, Vector3{2.6f, 2.8f, 2.6f} * (h / 5), "leaves");
            Piece("Crown", tree, PrimitiveType::Sphere, {h * 0.12f, h * 0.92f, h * 0.05f}, Vector3{1.8f, 2.0f, 1.8f} * (h / 5),
                  "leaves");
        }
    }
};

} // namespace

MeshRenderer* SetPiece(World& world, const GameContent& content, const std::string& name, Transform* parent,
                       PrimitiveType shape, Vector3 position, Vector3 scale, const std::string& surface, Vector3 euler) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalEulerAngles(euler);
    // Read only after parent, position and scale are set, since the choices below need the world
    // values and not the local ones.
    const Vector3 at = go->transform()->Position();
    const Vector3 size = go->transform()->LossyScale();
    // Round pieces get the triangles they show: few for thin poles and for what stands far off in
    // the fog, more for what is near and wide.
    const float across = std::max(size.x, size.z), distance = Vector3{at.x, 0, at.z}.Magnitude();
    // Thickness is tested first, so a fence rail 0.04 across gets 8 wherever it stands. Length
    // along y does not count, and distance is measured on the ground from the world's origin, not
    // from the camera.
    const int segments = across < 0.3f ? 8 : (distance > 20 ? 10 : 16);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(shape, segments));
    auto* r = go->AddComponent<MeshRenderer>(SurfaceOf(content, surface));
    // Flat cut-outs and markings throw no shadow of their own worth drawing, and nothing well
    // outside the sun's shadowed area throws one into it.
    const Vector3 fromArea = at - content.look.shadowCenter;
    // Measured from the piece's centre, so the extra 4 keeps shadows from pieces centred just
    // outside the area that still reach into it.
    const bool nearArea = Vector3{fromArea.x, 0, fromArea.z}.Magnitude() < content.look.shadowRadius + 4;
    // The limit of 0.01 catches painted lines, which are 0.005 high, but not the road at 0.024.
    if (shape == PrimitiveType::Quad || scale.y < 0.01f || !nearArea) r->castShadows = false;
    return r;
}

// A null parent skips its part of the set, so a scene can ask for the booth alone; the gate needs
// both its root and its bar.
void BuildCheckpointSet(World& world, const GameContent& content, const CheckpointSetParts& parts) {
    Builder b{world, content};
    if (parts.environment) {
        b.Ground(parts.environment);
        b.Fence(parts.environment);
        b.Bus(parts.environment);
        b.Vehicles(parts.environment);
        b.Props(parts.environment);
    }
    // Has to follow all five calls above, as pieces added later would not be in the combined
    // meshes. It works on the environment object itself, so whatever already hung there is
    // included.
    if (parts.environment) CombineStaticMeshes(*parts.environment->gameObject());
    if (parts.booth) CombineStaticMeshes(*b.Booth(parts.booth)->gameObject());
    if (parts.gate && parts.gateBar) CombineStaticMeshes(*b.GateFrame(parts.gate, parts.gateBar)->gameObject());
}
