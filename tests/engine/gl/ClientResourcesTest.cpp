// The GPU side of the clients on the real checkpoint scene: a client brings textures (its decal
// layers, its photo and the photo's render target) and buffers (its skinned meshes) to the
// renderer; once the day is over, its clients destroyed and the day's cards with their photos
// cleared, nothing of them may stay alive or resident.
//
// The interface is not drawn here: its glyph atlas pages (made and dropped as texts change size)
// would mix into the texture count. The photos still go through the render target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/GameLoop.h"
#include "engine/app/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Display.h"
#include "support/OffscreenDisplay.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextureSpacePainter.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/app/GameContent.h"
#include "game/app/GameRunner.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/scene/GameScene.h"

using namespace engine;
using Tollvane::Client;
namespace fs = std::filesystem;

namespace {

struct Resident {
    size_t textures = 0;
    size_t meshes = 0;
};

// Textures and meshes seen in use, by id, without keeping them alive.
struct Seen {
    std::map<uint64_t, std::weak_ptr<Texture>> textures;
    std::map<uint64_t, std::weak_ptr<Mesh>> meshes;

    void Add(const std::shared_ptr<Texture>& t) {
        if (t) textures.emplace(t->Id(), t);
    }
    void Add(const std::shared_ptr<Mesh>& m) {
        if (m) meshes.emplace(m->Id(), m);
    }
    // What a renderer draws with: its mesh, its decal layer and its materials' textures.
    void AddDrawnBy(Renderer& r) {
        Add(TextureSpacePainter::MeshOf(r));
        Add(std::static_pointer_cast<Texture>(r.decalLayer));
        for (const MaterialPtr& m : r.SharedMaterials())
            if (m)
                for (const auto& t : m->Textures())
                    Add(t.value);
    }
    size_t AliveTextures() const {
        return static_cast<size_t>(std::count_if(textures.begin(), textures.end(),
                                                 [](const auto& e) { return !e.second.expired(); }));
    }
    size_t AliveMeshes() const {
        return static_cast<size_t>(
            std::count_if(meshes.begin(), meshes.end(), [](const auto& e) { return !e.second.expired(); }));
    }
    // Names of the survivors among those made from `firstTexture` / `firstMesh` on.
    std::string SurvivorsSince(uint64_t firstTexture, uint64_t firstMesh) const {
        std::string out;
        for (const auto& [id, w] : textures)
            if (auto t = w.lock(); t && id >= firstTexture)
                out += "\n  texture '" + t->name + "' (held " + std::to_string(t.use_count() - 1) + " times)";
        for (const auto& [id, w] : meshes)
            if (auto m = w.lock(); m && id >= firstMesh)
                out += "\n  mesh '" + m->name + "' (held " + std::to_string(m.use_count() - 1) + " times)";
        return out;
    }
};

// Counts the day's end: the results are finished when the cards and photos are cleared.
struct ResultsProbe {
    ResultsProbe() {
        GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Subscribe<&ResultsProbe::OnResults>(this);
    }
    ~ResultsProbe() {
        GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Unsubscribe<&ResultsProbe::OnResults>(
            this);
    }
    ResultsProbe(const ResultsProbe&) = delete;
    ResultsProbe& operator=(const ResultsProbe&) = delete;
    void OnResults(std::nullptr_t) { ++count; }
    int count = 0;
};

// The whole game on a small offscreen screen with the game's own player; skipped where GL cannot
// start.
class ClientResourcesTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 180;

    void SetUp() override {
        std::string error;
        backend = test::OpenTestDisplay(WIDTH, HEIGHT, error);
        if (!backend) {
            GTEST_SKIP() << "no OpenGL ES 3 context for the rendering tests (needs Mesa's EGL): " << error;
        }
        gl = GlRenderBackend::Active();
        Log::SetMinimumLevel(LogLevel::Error);
        dir = fs::temp_directory_path() / ("tollvane-client-resources-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetDataDir(dir);
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Services::UseStandIns(ServiceSettings{}, dir);
        Random::InitState(5);
        content = LoadGameContent(DefaultContentFolder());
        world = std::make_unique<World>();
        PlayOptions options;
        options.autoplay = true;
        parts = BuildGame(*world, content, options);
        // The interface still runs (the bot plays through it), it is just not drawn.
        for (Canvas* canvas : world->FindObjectsOfType<Canvas>(true))
            if (canvas->IsRootCanvas()) canvas->SetEnabled(false);
        GameLoopOptions loopOptions;
        loopOptions.clock = LoopClock::Fixed;
        loop = std::make_unique<GameLoop>(*world, *backend, loopOptions);
    }
    void TearDown() override {
        loop.reset();
        world.reset();
        if (backend) {
            PlayerPrefs::Close();
            backend->Close();
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }

    Resident Now() const { return {gl->ResidentTextures(), gl->ResidentMeshes()}; }
    std::vector<Client*> Clients() const { return world->FindObjectsOfType<Client>(true); }

    // Everything the enabled renderers on active objects draw with this frame.
    void NoteDrawable(Seen& seen) const {
        std::vector<Renderer*> renderers;
        for (const auto& go : world->Objects()) {
            if (go->IsDestroying() || !go->ActiveInHierarchy()) continue;
            renderers.clear();
            go->GetComponents<Renderer>(renderers);
            for (Renderer* r : renderers)
                if (r->Enabled()) seen.AddDrawnBy(*r);
        }
        // The sky is drawn behind everything, by the camera rather than a renderer.
        if (const MaterialPtr& sky = RenderSettings::Current().skyMaterial)
            for (const auto& t : sky->Textures())
                seen.Add(t.value);
    }
    // What the clients draw with (hidden parts too) and the photos of the day's cards.
    void NoteClients(Seen& seen) const {
        std::vector<Renderer*> renderers;
        for (Client* c : Clients()) {
            renderers.clear();
            c->gameObject()->GetComponentsInChildren(renderers, true);
            for (Renderer* r : renderers)
                seen.AddDrawnBy(*r);
        }
        for (const ClientCard& card : parts.queue->clientCards)
            if (card.photo) seen.Add(std::static_pointer_cast<Texture>(card.photo->Texture()));
    }

    std::unique_ptr<SdlBackend> backend;
    GlRenderBackend* gl = nullptr;
    fs::path dir;
    GameContent content;
    std::unique_ptr<World> world;
    SceneParts parts;
    std::unique_ptr<GameLoop> loop;
};

TEST_F(ClientResourcesTest, AFinishedDayLeavesNoTexturesOrBuffersOfItsClients) {
    ResultsProbe results;
    Seen drawable, clients;
    Resident before, most;
    // Ids of the first texture and mesh made once clients started coming.
    uint64_t firstTexture = 0, firstMesh = 0;
    bool clientSeen = false;
    int frames = 0;
    // Day one with the bot until its results are finished: its clients come, are painted, judged,
    // photographed and go, and the day's cards with their photos are cleared.
    for (; frames < 60 * 60 * 4 && results.count == 0; ++frames) {
        if (!clientSeen) {
            firstTexture = Texture2D::Create(1, 1)->Id() + 1;
            firstMesh = Mesh::Create()->Id() + 1;
        }
        loop->Tick();
        NoteDrawable(drawable);
        NoteClients(clients);
        const Resident r = Now();
        if (!Clients().empty()) {
            clientSeen = true;
            most.textures = std::max(most.textures, r.textures);
            most.meshes = std::max(most.meshes, r.meshes);
        } else if (!clientSeen) {
            before = r;
        }
    }
    ASSERT_EQ(results.count, 1) << "the day did not finish within " << frames << " frames";
    ASSERT_TRUE(clientSeen);
    // The queue destroys what is left of its clients at the end of that frame; a few frames more
    // draw the scene without them, before the next day's first client comes.
    for (int i = 0; i < 10; ++i)
        loop->Tick();
    ASSERT_TRUE(Clients().empty()) << "the next day's first client came too soon to count";
    const Resident after = Now();

    const std::string figures =
        "resident textures before/with/after the clients: " + std::to_string(before.textures) + "/" +
        std::to_string(most.textures) + "/" + std::to_string(after.textures) + "; meshes: " +
        std::to_string(before.meshes) + "/" + std::to_string(most.meshes) + "/" + std::to_string(after.meshes) +
        "; alive and drawable after: " + std::to_string(drawable.AliveTextures()) + " textures, " +
        std::to_string(drawable.AliveMeshes()) + " meshes";
    SCOPED_TRACE(figures);
    RecordProperty("figures", figures);

    // The clients did bring GPU copies of their own: otherwise the checks below prove nothing.
    EXPECT_GT(most.textures, after.textures);
    EXPECT_GT(most.meshes, after.meshes);
    size_t broughtTextures = 0, broughtMeshes = 0;
    for (const auto& e : clients.textures)
        broughtTextures += e.first >= firstTexture;
    for (const auto& e : clients.meshes)
        broughtMeshes += e.first >= firstMesh;
    EXPECT_GT(broughtTextures, 0u);
    EXPECT_GT(broughtMeshes, 0u);

    // Nothing a client made (decal layers, photos, skinned meshes) is still held by anyone; what
    // survives of what the clients drew with is the shared kit (rest meshes, eye textures).
    EXPECT_EQ(clients.SurvivorsSince(firstTexture, firstMesh), "");

    // Every GPU copy left belongs to a texture or mesh still alive that was drawn with: a copy of a
    // destroyed client's texture or render target would come on top. Textures are exact here (all
    // that is drawable gets drawn); some meshes are only ever off screen, so theirs is a bound.
    EXPECT_LE(after.textures, drawable.AliveTextures());
    EXPECT_LE(after.meshes, drawable.AliveMeshes());
    // Above the level before the clients only by the shared kit they were the first to draw.
    size_t kitMeshes = 0, kitTextures = 0;
    for (const auto& [id, w] : clients.meshes)
        kitMeshes += id < firstMesh && !w.expired();
    for (const auto& [id, w] : clients.textures)
        kitTextures += id < firstTexture && !w.expired();
    EXPECT_LE(after.meshes, before.meshes + kitMeshes);
    EXPECT_LE(after.textures, before.textures + kitTextures);
}

} // namespace
