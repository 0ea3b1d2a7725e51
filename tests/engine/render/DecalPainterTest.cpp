// The decal painter's queue: what was asked, when it is carried out, and what happens to requests
// whose target goes away.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// The cast is to a reference, so it throws std::bad_cast when another backend is active; a test
// that installs its own must not call this.
NullRenderBackend& Null() {
    return dynamic_cast<NullRenderBackend&>(RenderBackend::Active());
}

// The tests compare absolute counts, so the painter's counters and the backend's records have to
// be empty when each one starts.
class DecalPainterTest : public ::testing::Test {
protected:
    // A body with a visible skin and a hidden ultraviolet layer below it.
    World world;
    GameObject* body = world.CreateGameObject("Chest");
    // Members are initialised in the order they are declared, so this has to stay below world and
    // body, which it uses. It also gives the body its renderer: painting the body reaches two
    // renderers, painting this layer reaches one.
    GameObject* uvLayer = [this] {
        body->AddComponent<SkinnedMeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Capsule));
        GameObject* uv = world.CreateGameObject("ChestUltraviolet", body->transform());
        uv->AddComponent<SkinnedMeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Capsule));
        uv->SetActive(false);
        return uv;
    }();
    std::shared_ptr<Texture2D> wound = Texture2D::Create(8, 8);
};

TEST_F(DecalPainterTest, APaintIsQueuedAndCarriedOutOnTheNextFrameAsAsked) {
    DecalOptions o;
    o.size = {0.1f, 0.1f};
    o.checkObstacles = false;
    o.nearClip = 0;
    o.farClip = 0.7f;
    Quaternion facing = Quaternion::Euler(0, 180, 0);
    DecalId id = DecalPainter::Paint(body, wound, Vector3(0, 1.2f, 0.3f), facing, o);

    // Zero is what a refused call returns, so any other id means the request was queued.
    ASSERT_NE(id, 0u);
    EXPECT_EQ(DecalPainter::State(id), DecalState::Pending);
    // Run by hand in the same frame as Paint, this must leave the request alone; the Step below
    // moves on to the next frame and runs the queue itself.
    DecalPainter::Process(world);
    EXPECT_EQ(DecalPainter::State(id), DecalState::Pending) << "never in the frame it was asked";

    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(id), DecalState::Done);
    EXPECT_EQ(DecalPainter::CompletedCount(), 1u);
    EXPECT_EQ(DecalPainter::PendingCount(), 0u);

    ASSERT_EQ(Null().Decals().size(), 1u);
    const auto& rec = Null().Decals()[0];
    EXPECT_EQ(rec.request.target.Get(), body);
    // Compares pointers: the request refers to the same texture object, not to a copy of it.
    EXPECT_EQ(rec.request.texture, wound);
    EXPECT_EQ(rec.request.position, Vector3(0, 1.2f, 0.3f));
    EXPECT_EQ(rec.request.rotation, facing);
    EXPECT_FALSE(rec.request.options.checkObstacles);
    EXPECT_FLOAT_EQ(rec.request.options.farClip, 0.7f);
    EXPECT_EQ(rec.rendererCount, 2) << "the target and its descendants, hidden ones included";
}

TEST_F(DecalPainterTest, APaintFromASpotTakesItsWorldPoseAtTheTimeOfTheCall) {
    GameObject* spot = world.CreateGameObject("WoundPoint", body->transform());
    body->transform()->SetPosition({0, 1, 0});
    spot->transform()->SetLocalPosition({0, 0.5f, 0.2f});
    spot->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    DecalPainter::Paint(uvLayer, wound, *spot->transform());
    // Moved after the call on purpose. The pose at the call is (0, 1, 0) + (0, 0.5, 0.2) = (0,
    // 1.5, 0.2); one read when the queue runs would have y = 6 and z = 5.
    spot->transform()->SetLocalPosition({5, 5, 5});
    world.Step(0.016f);
    ASSERT_EQ(Null().Decals().size(), 1u);
    Vector3 p = Null().Decals()[0].request.position;
    EXPECT_NEAR(p.y, 1.5f, 1e-5f);
    EXPECT_NEAR(p.z, 0.2f, 1e-5f);
    EXPECT_EQ(Null().Decals()[0].rendererCount, 1) << "an inactive target is still painted";
}

TEST_F(DecalPainterTest, RequestsOfADestroyedTargetAreDroppedAndBadCallsRefused) {
    GameObject* doomed = world.CreateGameObject("Doomed");
    doomed->AddComponent<MeshRenderer>();
    DecalId kept = DecalPainter::Paint(body, wound, Vector3{}, Quaternion{});
    DecalId lost = DecalPainter::Paint(doomed, wound, Vector3{}, Quaternion{});
    // The object still exists when the queue runs in this Step, so the request has to be dropped
    // because of the mark, not because the target is missing.
    world.Destroy(doomed); // marked at once, removed at the end of the frame
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(kept), DecalState::Done);
    EXPECT_EQ(DecalPainter::State(lost), DecalState::Dropped) << "an object on its way out is not painted";

    GameObject* gone = world.CreateGameObject("Gone");
    DecalId late = DecalPainter::Paint(gone, wound, Vector3{}, Quaternion{});
    // The other way to lose a target: it is already gone before the queue runs, so the request
    // finds nothing to paint.
    world.DestroyImmediate(gone);
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(late), DecalState::Dropped);
    // The two are lost and late; kept is the one completed, and the backend was asked for no other
    // decal.
    EXPECT_EQ(DecalPainter::DroppedCount(), 2u);
    EXPECT_EQ(DecalPainter::CompletedCount(), 1u);
    EXPECT_EQ(Null().Decals().size(), 1u);

    // Capture starts here so that the count covers just the two refused calls, one warning for
    // each.
    LogCapture log;
    EXPECT_EQ(DecalPainter::Paint(nullptr, wound, Vector3{}, Quaternion{}), 0u);
    EXPECT_EQ(DecalPainter::Paint(body, nullptr, Vector3{}, Quaternion{}), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    // No request is given the id 0, so asking for it is answered as unknown and not as dropped.
    EXPECT_EQ(DecalPainter::State(0), DecalState::Unknown);
}

TEST_F(DecalPainterTest, AFrameCarriesOutAtMostItsShareInOrder) {
    // Three more than one frame's share, so the first Step leaves three waiting and the second
    // finishes them. This needs a share of at least three.
    const int total = DecalPainter::MAX_PER_FRAME + 3;
    std::vector<DecalId> ids;
    for (int i = 0; i < total; ++i)
        ids.push_back(DecalPainter::Paint(body, wound, Vector3{}, Quaternion{}));
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::CompletedCount(), static_cast<uint64_t>(DecalPainter::MAX_PER_FRAME));
    EXPECT_EQ(DecalPainter::State(ids.back()), DecalState::Pending);
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::CompletedCount(), static_cast<uint64_t>(total));
    ASSERT_EQ(Null().Decals().size(), static_cast<size_t>(total));
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(Null().Decals()[i].request.id, ids[i]);
}

// A backend that needs two frames for each decal.
class SlowBackend final : public RenderBackend {
public:
    int calls = 0;
    const char* Name() const override { return "slow"; }
    void Render(Camera&) override {}
    // Counts calls of every request together: odd calls report unfinished, even ones done. That
    // comes to two tries for each decal only while the painter keeps offering the same one until
    // it is done.
    bool ExecuteDecal(const DecalRequest&) override { return ++calls % 2 == 0; }
};

TEST_F(DecalPainterTest, AnUnfinishedRequestIsRetriedAndHoldsBackTheOnesAfterIt) {
    RenderBackend::SetActive(std::make_unique<SlowBackend>());
    DecalId first = DecalPainter::Paint(body, wound, Vector3{}, Quaternion{});
    DecalId second = DecalPainter::Paint(body, wound, Vector3{}, Quaternion{});
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(first), DecalState::Pending);
    // Had the painter gone on past the unfinished first request, the second would have received
    // call 2 and been done already.
    EXPECT_EQ(DecalPainter::State(second), DecalState::Pending);
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(first), DecalState::Done);
    EXPECT_EQ(DecalPainter::State(second), DecalState::Pending);
    // Two more frames are enough whether the second request had its first try in the frame that
    // finished the first one or gets it now.
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_EQ(DecalPainter::State(second), DecalState::Done);
}

} // namespace
