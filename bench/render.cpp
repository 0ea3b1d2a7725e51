// What a rendered frame costs next to a frame that only clears, at 1280x720 on the offscreen
// backend (Mesa; on llvmpipe this is the CPU rasteriser, so the ratio, not the time, is the figure to
// watch). The checkpoint scene draws at the look's render scale (content/environment.json), the
// clear-only frame always at full resolution. Two scenes: a synthetic one of a few hundred lit primitives with textures, a see-through
// shell, outlines and an interface with texts; and the game's own checkpoint scene with a client
// standing ready at the booth, game time frozen so that it stays there. Also counts texture uploads
// over steady frames of each, which must be 0 (the checkpoint scene only uploads what decals paint).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/app/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Display.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"
#include "engine/ui/UI.h"
#include "game/app/GameContent.h"
#include "game/app/GameRunner.h"
#include "game/bot/AutoPlayer.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/Client.h"
#include "game/scene/GameScene.h"

using namespace engine;

namespace {

constexpr int SHAPES = 320;

// Frames the game may take to bring the first client to the checkpoint (the bot starts the day).
constexpr int MAX_APPROACH_FRAMES = 60 * 60;

// The whole game in memory, with the game's own player starting the day.
struct CheckpointGame {
    std::filesystem::path dir;
    GameContent content;
    std::unique_ptr<World> world;
    SceneParts parts;
    int approachFrames = 0;
    double approachSeconds = 0;
    bool ready = false;

    CheckpointGame() {
        dir = std::filesystem::temp_directory_path() / ("tollvane-bench-render-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        Services::Start(dir, {"ads.overlaySeconds=0.5"}, error);
        // One date whatever the day: sessions and reminders take the same paths in every run.
        Services::SetClock(std::make_unique<ManualClock>());
        PlayerPrefs::OpenInMemory();
        Random::InitState(3);
        content = LoadGameContent(DefaultContentFolder());
        world = std::make_unique<World>();
        PlayOptions options;
        options.autoplay = true;
        parts = BuildGame(*world, content, options);
    }
    ~CheckpointGame() {
        world.reset();
        Time::SetTimeScale(1);
        PlayerPrefs::Close();
        Services::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    CheckpointGame(const CheckpointGame&) = delete;
    CheckpointGame& operator=(const CheckpointGame&) = delete;

    Tollvane::Client* Current() const { return parts.queue ? parts.queue->currentClient.Get() : nullptr; }
};

struct Bench {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<World> clearWorld;
    std::unique_ptr<World> sceneWorld;
    std::unique_ptr<CheckpointGame> game;
    double clearSeconds = 0;
    double frameSeconds = 0;
    double checkpointSeconds = 0;
};
Bench* gBench = nullptr;

Camera* AddCamera(World& w) {
    Camera* c = w.CreateGameObject("Camera")->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color(0.1f, 0.12f, 0.15f, 1);
    c->farClipPlane = 100;
    return c;
}

void BuildScene(World& w) {
    Camera* cam = AddCamera(w);
    cam->transform()->SetPosition({0, 3, -6});
    cam->transform()->SetRotation(Quaternion::Euler(15, 0, 0));
    w.CreateGameObject("Sun")->AddComponent<Light>()->transform()->SetRotation(Quaternion::Euler(50, 30, 0));
    auto tex = Texture2D::Create(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            tex->SetPixel(x, y, ((x / 32 + y / 32) % 2) ? Color(0.9f, 0.8f, 0.7f) : Color(0.6f, 0.5f, 0.45f));
    tex->Apply();
    const char* shaders[] = {"Lit", "Skin", "Lit", "Unlit"};
    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                    PrimitiveType::Cylinder};
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < 8; ++i) {
        MaterialPtr m = Material::Create("M" + std::to_string(i), shaders[i % 4]);
        m->SetMainColor(Color(0.3f + 0.08f * i, 0.9f - 0.07f * i, 0.5f, 1));
        if (i % 2 == 0) m->SetMainTexture(tex);
        materials.push_back(m);
    }
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (PrimitiveType t : shapes)
        meshes.push_back(Mesh::CreatePrimitive(t));
    for (int i = 0; i < SHAPES; ++i) {
        GameObject* go = w.CreateGameObject("Shape");
        int col = i % 20, row = i / 20;
        go->transform()->SetPosition({(col - 9.5f) * 0.9f, 0.5f + (i % 3) * 0.2f, row * 0.9f});
        go->transform()->SetLocalScale(Vector3::One() * 0.6f);
        go->AddComponent<MeshFilter>(meshes[static_cast<size_t>(i) % meshes.size()]);
        go->AddComponent<MeshRenderer>(materials[static_cast<size_t>(i) % materials.size()]);
        if (i % 40 == 0) go->AddComponent<Outline>(Color::Yellow(), 3.0f);
    }
    GameObject* shell = w.CreateGameObject("Shell");
    shell->transform()->SetPosition({0, 1, 4});
    shell->transform()->SetLocalScale(Vector3::One() * 3);
    shell->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Sphere));
    MaterialPtr cloth = Material::Create("Cloth", "Cloth");
    cloth->SetMainColor(Color(0.2f, 0.3f, 0.8f, 1));
    shell->AddComponent<MeshRenderer>(cloth);
    Shader::SetGlobalVector("_ScanCenter", Vector4(0, 1, 2.5f, 0));
    Shader::SetGlobalFloat("_ScanRadius", 0.8f);

    GameObject* canvasGo = w.CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        GameObject* panel = w.CreateGameObject("Panel", canvasGo->transform());
        Image* img = panel->AddComponent<Image>();
        img->color = Color(0, 0, 0, 0.5f);
        RectTransform* rt = img->GetRectTransform();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {20.0f, -20.0f - 50.0f * i};
        rt->sizeDelta = {300, 40};
        GameObject* label = w.CreateGameObject("Label", panel->transform());
        Text* t = label->AddComponent<Text>();
        t->GetRectTransform()->StretchToParent();
        t->text = "Client <color=#ff4040>" + std::to_string(i) + "</color> waiting";
        t->fontSize = 22;
        t->alignment = TextAnchor::MiddleLeft;
    }
}

// One frame as the game loop runs it: step, present, and wait for the pixels.
void Frame(World& w) {
    w.Step(1.0f / 60.0f);
    gBench->backend->Present();
    glFinish();
}

// At full resolution whatever the look's render scale, so that the ratio compares the checkpoint
// frame with the same plain frame before and after a change of scale.
void BM_ClearOnlyFrame(benchmark::State& state) {
    float& scale = RenderSettings::Current().renderScale;
    const float lookScale = scale;
    scale = 1;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        Frame(*gBench->clearWorld);
    scale = lookScale;
    gBench->clearSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond);

void BM_SceneFrame(benchmark::State& state) {
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        Frame(*gBench->sceneWorld);
    gBench->frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                           static_cast<double>(state.iterations());
    state.counters["shapes"] = SHAPES;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);

// The checkpoint scene with a client standing ready (time frozen, so nothing moves on).
void BM_CheckpointFrame(benchmark::State& state) {
    CheckpointGame* game = gBench->game.get();
    if (!game || !game->ready) {
        state.SkipWithError("no client reached the checkpoint");
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        Frame(*game->world);
    gBench->checkpointSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                                static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(game->world->Objects().size());
}
BENCHMARK(BM_CheckpointFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Log::SetMinimumLevel(LogLevel::Warning);
    Bench bench;
    gBench = &bench;
    bench.backend = std::make_unique<SdlBackend>(SdlMode::Offscreen);
    BackendOptions o;
    o.width = 1280;
    o.height = 720;
    std::string error;
    if (!Display::Open(*bench.backend, o, error)) {
        std::printf("bench_render: skipped, no OpenGL ES 3 context: %s\n", error.c_str());
        return 0;
    }
    GlRenderBackend* gl = GlRenderBackend::Active();
    bench.clearWorld = std::make_unique<World>();
    AddCamera(*bench.clearWorld);
    bench.sceneWorld = std::make_unique<World>();
    BuildScene(*bench.sceneWorld);

    // Steady frames: after the first frames have uploaded everything, nothing more goes up.
    for (int i = 0; i < 3; ++i)
        Frame(*bench.sceneWorld);
    const uint64_t before = gl->TextureUploads(), meshesBefore = gl->MeshUploads();
    for (int i = 0; i < 30; ++i)
        Frame(*bench.sceneWorld);
    const uint64_t steadyUploads = gl->TextureUploads() - before;
    const uint64_t steadyMeshUploads = gl->MeshUploads() - meshesBefore;

    // The checkpoint: the bot starts the day and the first client walks up; once it stands ready,
    // game time stops and the bot is switched off, so every timed frame draws the same moment. The
    // synthetic scene's see-through sphere is a global and would cut the client's clothes away.
    Shader::SetGlobalFloat("_ScanRadius", 0);
    bench.game = std::make_unique<CheckpointGame>();
    CheckpointGame& game = *bench.game;
    {
        auto t0 = std::chrono::steady_clock::now();
        for (; game.approachFrames < MAX_APPROACH_FRAMES; ++game.approachFrames) {
            Tollvane::Client* c = game.Current();
            if (c && c->State() == ClientState::Ready) break;
            Frame(*game.world);
        }
        game.approachSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Tollvane::Client* c = game.Current();
        game.ready = c && c->State() == ClientState::Ready;
    }
    uint64_t checkpointUploads = 0, checkpointMeshUploads = 0, checkpointDecals = 0, checkpointDraws = 0;
    if (game.ready) {
        Time::SetTimeScale(0);
        if (AutoPlayer* bot = game.world->FindFirstObjectOfType<AutoPlayer>()) bot->SetEnabled(false);
        for (int i = 0; i < 5; ++i)
            Frame(*game.world);
        const uint64_t t = gl->TextureUploads(), m = gl->MeshUploads(), d = gl->DecalsPainted(),
                       dc = gl->DrawCalls();
        for (int i = 0; i < 30; ++i)
            Frame(*game.world);
        checkpointUploads = gl->TextureUploads() - t;
        checkpointMeshUploads = gl->MeshUploads() - m;
        checkpointDecals = gl->DecalsPainted() - d;
        checkpointDraws = (gl->DrawCalls() - dc) / 30;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("renderer: %s\n", gl->DriverName().c_str());
    std::printf("texture uploads in 30 steady frames: %llu (mesh uploads: %llu)\n",
                static_cast<unsigned long long>(steadyUploads),
                static_cast<unsigned long long>(steadyMeshUploads));
    if (game.ready) {
        std::printf("checkpoint: client ready after %d frames (%.1f s), %zu objects, %llu draw calls a frame\n",
                    game.approachFrames, game.approachSeconds, game.world->Objects().size(),
                    static_cast<unsigned long long>(checkpointDraws));
        std::printf("texture uploads in 30 steady checkpoint frames: %llu (decals painted: %llu, mesh "
                    "uploads: %llu)\n",
                    static_cast<unsigned long long>(checkpointUploads),
                    static_cast<unsigned long long>(checkpointDecals),
                    static_cast<unsigned long long>(checkpointMeshUploads));
    } else {
        std::printf("checkpoint: no client stood ready within %d frames\n", MAX_APPROACH_FRAMES);
    }
    bench.game.reset();
    bench.sceneWorld.reset();
    bench.clearWorld.reset();
    bench.backend->Close();
    if (bench.clearSeconds > 0 && bench.frameSeconds > 0)
        std::printf("ratio frame/clear: %.2f\n", bench.frameSeconds / bench.clearSeconds);
    else
        std::printf("ratio frame/clear: n/a (run both benchmarks)\n");
    if (bench.clearSeconds > 0 && bench.checkpointSeconds > 0)
        std::printf("ratio checkpoint frame/clear: %.2f\n", bench.checkpointSeconds / bench.clearSeconds);
    else
        std::printf("ratio checkpoint frame/clear: n/a (run both benchmarks)\n");
    return steadyUploads == 0 ? 0 : 1;
}
