// The checkpoint's set dressing with the shipped content: every surface it names exists, it adds
// nothing that play could touch (no colliders, so aiming and the clients' bodies are as before), the
// still part is drawn with one renderer per material, and the gate's boom still rides on the bar the
// gate moves. Content without the surfaces still builds, in grey, with one error per missing name.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/app/GameContent.h"
#include "game/scene/CheckpointSet.h"

using namespace engine;

namespace {

class CheckpointSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content = new GameContent(LoadGameContent(DefaultContentFolder())); }
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }
    static GameContent* content;

    World world;
    Transform* env = world.CreateGameObject("Environment")->transform();
    Transform* booth = world.CreateGameObject("Booth")->transform();
    Transform* gate = world.CreateGameObject("Gate")->transform();
    Transform* bar = world.CreateGameObject("Bar", gate)->transform();

    void Build(const GameContent& c) { BuildCheckpointSet(world, c, {env, booth, gate, bar}); }
};
GameContent* CheckpointSetTest::content = nullptr;

TEST_F(CheckpointSetTest, ShippedSurfacesCoverTheSetWhichAddsNothingToCollideWith) {
    LogCapture log;
    Build(*content);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
    EXPECT_TRUE(world.FindObjectsOfType<Collider>(true).empty());

    // Enabled renderers drawing the still set: one per material (and shadow setting) and part at
    // most; a batch is named after the part it was merged from.
    std::map<std::tuple<std::string, const Material*, bool>, int> perMaterial;
    int drawn = 0;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(false)) {
        if (!r->Enabled() || r->transform()->IsChildOf(bar)) continue;
        ++drawn;
        const std::string& name = r->gameObject()->name;
        const size_t batch = name.find(" batch ");
        const std::string part = batch != std::string::npos ? name.substr(0, batch) : r->transform()->Root()->gameObject()->name;
        ++perMaterial[{part, r->SharedMaterial().get(), r->castShadows}];
    }
    EXPECT_GT(drawn, 10);
    // Building (as a headless run does) draws no surface picture: each is painted when first uploaded.
    for (const auto& [name, material] : content->surfaces) {
        const auto tex = std::dynamic_pointer_cast<Texture2D>(material->MainTexture());
        if (tex) {
            EXPECT_FALSE(tex->Painted()) << name << ": painted without being shown";
        }
    }
    for (const auto& [key, count] : perMaterial)
        EXPECT_EQ(count, 1) << std::get<0>(key) << ": material " << std::get<1>(key)->name << " is drawn by " << count
                            << " renderers";
}

TEST_F(CheckpointSetTest, TheBoomRidesOnTheBarTheGateMoves) {
    Build(*content);
    MeshRenderer* boom = nullptr;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(false))
        if (r->gameObject()->name == "BarMesh") boom = r;
    ASSERT_NE(boom, nullptr);
    ASSERT_TRUE(boom->Enabled()) << "merged into a still batch, it would stay up when the bar drops";
    const float before = boom->GetBounds().center.y;
    bar->SetLocalPosition(bar->LocalPosition() + Vector3{0, -1, 0});
    EXPECT_NEAR(boom->GetBounds().center.y, before - 1, 1e-4f);
}

TEST_F(CheckpointSetTest, WithoutItsSurfacesTheSetIsGreyAndEachMissingNameIsToldOnce) {
    GameContent bare = *content;
    bare.surfaces.clear();
    LogCapture log;
    Build(bare);
    size_t asphalt = 0;
    for (const LogEntry& e : log.Entries())
        asphalt += e.text.find("\"asphalt\"") != std::string::npos;
    EXPECT_EQ(asphalt, 1u);
    EXPECT_GT(log.Count(LogLevel::Error), 5u);
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>(false))
        ASSERT_TRUE(r->SharedMaterial() != nullptr) << r->gameObject()->name;
}

} // namespace
