// Reading a client from the booth. Every kind whose sign shows without a tool (eyes, nose, mouth,
// skin tints) and every skin wound the X-ray bares is painted by the game's own path (the content's
// textures, Health::Paint, the decal painter) on a kit client at the checkpoint, on every skin
// tone of the kit and on an elderly client, and rendered by the OpenGL renderer at the pixel scale
// of the booth's camera: at 1280x720 and on a 720x1600 phone (held upright, keeping the landscape
// view's width: the smallest a face gets), under the day's sun (with a day cycle, in the morning and
// in the afternoon). Then:
//   - each sign is tall enough to see: an eye at least EYE_MIN_PX tall, a face mark at least
//     FACE_MARK_MIN_PX, a wound at least WOUND_MIN_PX (phone: the phone's minimum);
//   - each sign stands out from the skin it is on by at least MIN_CONTRAST (CIE76 colour difference
//     in L*a*b*, the same client rendered healthy being the reference);
//   - kinds that paint the same place (the eyes, the nose, the skin tint, the wounds) differ from
//     each other there by at least MIN_APART.
// Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Display.h"
#include "support/OffscreenDisplay.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "game/app/GameContent.h"
#include "game/characters/ModelMaker.h"
#include "game/clients/Client.h"
#include "game/clients/ClientModel.h"
#include "game/clients/Health.h"
#include "game/scene/ClientTemplate.h"

using namespace engine;

namespace {

// The booth's camera and the checkpoint, as the game scene places them.
const Vector3 CAMERA_AT{0, 1.6f, -0.2f};
constexpr float CAMERA_PITCH = 8;
const Vector3 CHECKPOINT{0, 0, 2.4f};

// Pixels per unit of tangent at the centre of the view: 1280x720 with the game's 60 degree vertical
// field; a 720x1600 phone upright showing the landscape view's width (720 px across the 91.5 degree
// horizontal field that 1280x720 shows).
const float LANDSCAPE_SCALE = 720.0f / (2 * std::tan(30 * Mathf::DEG2RAD));
const float PHONE_SCALE = 720.0f / (2 * std::tan(30 * Mathf::DEG2RAD) * 16 / 9);

struct Screen {
    const char* name;
    float scale;
    int eyeMin, faceMarkMin, woundMin;
};
const Screen SCREENS[] = {{"1280x720", LANDSCAPE_SCALE, 8, 10, 10}, {"720x1600", PHONE_SCALE, 5, 6, 6}};
// A tint covers the whole skin: a smaller difference reads on so large an area.
constexpr float MIN_CONTRAST = 25, MIN_TINT_CONTRAST = 20;
constexpr float MIN_APART = 18;

// Rendered crop: the client from the knees up.
constexpr int WIDTH = 200, HEIGHT = 520;

struct Lab {
    float L = 0, a = 0, b = 0;
};
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Lab ToLab(const uint8_t* p) {
    const float r = Linear(p[0] / 255.0f), g = Linear(p[1] / 255.0f), b = Linear(p[2] / 255.0f);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.9505f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.089f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
float Delta(Lab p, Lab q) {
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

struct Image {
    int w = 0, h = 0;
    std::vector<Lab> lab;
    const Lab& At(int x, int y) const { return lab[static_cast<size_t>(y * w + x)]; }
};

// A set of pixels: where a render differs from the healthy one.
struct Area {
    std::vector<int> pixels; // y * w + x
    int Height(int w) const {
        if (pixels.empty()) return 0;
        auto [lo, hi] = std::minmax_element(pixels.begin(), pixels.end());
        return *hi / w - *lo / w + 1;
    }
};

// The pieces of `area`, largest first: pixels within `gap` pixels of each other belong to one piece,
// so that a cluster of spots counts as one sign, as it is seen.
std::vector<Area> Pieces(const Area& area, int w, int h, int gap = 1) {
    std::vector<int> mark(static_cast<size_t>(w * h), -1);
    for (int p : area.pixels)
        mark[static_cast<size_t>(p)] = 0;
    std::vector<Area> out;
    for (int p : area.pixels) {
        if (mark[static_cast<size_t>(p)] != 0) continue;
        Area piece;
        std::vector<int> stack{p};
        mark[static_cast<size_t>(p)] = 1;
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            piece.pixels.push_back(q);
            for (int dy = -gap; dy <= gap; ++dy)
                for (int dx = -gap; dx <= gap; ++dx) {
                    const int x = q % w + dx, y = q / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    int& m = mark[static_cast<size_t>(y * w + x)];
                    if (m == 0) {
                        m = 1;
                        stack.push_back(y * w + x);
                    }
                }
        }
        out.push_back(std::move(piece));
    }
    std::sort(out.begin(), out.end(),
              [](const Area& a, const Area& b) { return a.pixels.size() > b.pixels.size(); });
    return out;
}

Area Differ(const Image& a, const Image& b, float threshold) {
    Area out;
    for (int i = 0; i < a.w * a.h; ++i)
        if (Delta(a.lab[static_cast<size_t>(i)], b.lab[static_cast<size_t>(i)]) > threshold) out.pixels.push_back(i);
    return out;
}

float MeanDelta(const Image& a, const Image& b, const Area& area) {
    float sum = 0;
    for (int p : area.pixels)
        sum += Delta(a.lab[static_cast<size_t>(p)], b.lab[static_cast<size_t>(p)]);
    return area.pixels.empty() ? 0 : sum / static_cast<float>(area.pixels.size());
}

// Where each kind paints, and how big its sign must be.
enum class Place { Eyes, Nose, Mouth, Tint, Wound };

struct Look {
    int tone = 0;
    bool elderly = false;
    int model = 0; // index over men then women
    std::string Name(const GameContent&) const {
        return "tone " + std::to_string(tone) + (elderly ? " elderly" : "") + " model " + std::to_string(model);
    }
};

class SymptomReadabilityTest : public ::testing::Test {
protected:
    // The content and the kit are made once; the display per test (every test starts with the
    // engine's class-wide state reset).
    static void SetUpTestSuite() {
        content = std::make_unique<GameContent>(LoadGameContent(DefaultContentFolder()));
        prefab = std::make_unique<Prefab>(
            MakeClientTemplate(std::make_shared<HealthConfig>(content->health), *content));
    }
    static void TearDownTestSuite() {
        prefab.reset();
        content.reset();
    }
    void SetUp() override {
        std::string error;
        backend = test::OpenTestDisplay(WIDTH, HEIGHT, error);
        if (!backend) {
            GTEST_SKIP() << "no OpenGL ES 3 context for rendering (needs Mesa's EGL): " << error;
        }
    }
    void TearDown() override {
        if (backend) backend->Close();
        backend.reset();
    }

    static const SymptomConfig* Config(Symptom kind) {
        for (const SymptomConfig& s : content->health.symptoms)
            if (s.symptom == kind) return &s;
        return nullptr;
    }

    // The client with `look` at the checkpoint showing `kind` (none: healthy; `eyeProbe`: eyes
    // painted flat magenta, to find them), rendered from the booth at `scale`.
    static Image Render(const Look& look, float scale, Symptom kind, bool bare, bool eyeProbe = false) {
        World world;
        GameObject* cam = world.CreateGameObject("Camera");
        cam->transform()->SetPosition(CAMERA_AT);
        cam->transform()->SetEulerAngles({CAMERA_PITCH, 0, 0});
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.55f, 0.68f, 0.82f, 1};
        camera->fieldOfView = 2 * std::atan(HEIGHT / (2 * scale)) * Mathf::RAD2DEG;
        // The game's own light (sun, shadows, ambient, fog, exposure), as the booth sees the client,
        // at `dayTime` of the day.
        GameObject* sun = world.CreateGameObject("Sun");
        auto* light = sun->AddComponent<Light>();
        ApplyLook(content->look, nullptr, light);
        ApplySun(content->look, dayTime, light);

        GameObject* root = world.Instantiate(*prefab, CHECKPOINT, Quaternion::Euler(0, 180, 0));
        auto* client = root->GetComponent<Tollvane::Client>();
        client->SetEnabled(false); // the look is chosen here, not drawn
        std::vector<Ref<CharacterKit::ModelMaker>> makers = client->malePrefabMakers;
        makers.insert(makers.end(), client->femalePrefabMakers.begin(), client->femalePrefabMakers.end());
        CharacterKit::ModelMaker* maker = makers[static_cast<size_t>(look.model) % makers.size()].Get();
        maker->gameObject()->SetActive(true);
        maker->Prepare();
        // Hair 0 keeps the face clear; without an outfit the skin shows as the X-ray shows it.
        maker->Dress(0, bare ? -1 : 0, look.tone);
        if (look.elderly) maker->SetElderly();
        auto* model = maker->GetComponent<ClientModel>();
        if (eyeProbe) {
            auto magenta = Texture2D::Create(4, 4);
            magenta->Fill({1, 0, 1, 1});
            magenta->Apply();
            model->ChangeEye(magenta);
        } else if (kind != Symptom::none) {
            Random::InitState(7); // every wound kind takes the same spots
            Health::Paint(*Config(kind), *model);
        }
        for (int frame = 0; frame < 3 || DecalPainter::PendingCount() > 0; ++frame) {
            if (frame > 600) ADD_FAILURE() << "decals still pending after 600 frames";
            if (frame > 600) break;
            world.Step(1.0f / 60);
        }
        std::vector<uint8_t> rgba;
        Image img;
        RenderBackend::Active().ReadScreen(rgba, img.w, img.h);
        img.lab.resize(static_cast<size_t>(img.w * img.h));
        for (size_t i = 0; i < img.lab.size(); ++i)
            img.lab[i] = ToLab(&rgba[i * 4]);
        return img;
    }

    static std::vector<Look> Looks() {
        std::vector<Look> out;
        const size_t tones = CharacterKitConfig::Default().palette.skinTones.size();
        for (size_t t = 0; t < tones; ++t)
            out.push_back({static_cast<int>(t), false, static_cast<int>(t)});
        out.push_back({0, true, 1});
        out.push_back({static_cast<int>(tones) - 1, true, 2});
        return out;
    }

    // How far the day is (0 morning, 1 afternoon): the sun the renders are made under.
    static inline float dayTime = 0;
    static inline std::unique_ptr<GameContent> content;
    static inline std::unique_ptr<Prefab> prefab;
    std::unique_ptr<SdlBackend> backend;
};

struct Kind {
    Symptom kind;
    Place place;
};
const Kind KINDS[] = {
    {Symptom::conjunctivitis, Place::Eyes}, {Symptom::yellow_eyes, Place::Eyes},
    {Symptom::red_eyes, Place::Eyes},       {Symptom::nosebleed, Place::Nose},
    {Symptom::pus_from_nose, Place::Nose},  {Symptom::blood_from_mouth, Place::Mouth},
    {Symptom::red_skin, Place::Tint},       {Symptom::pale_skin, Place::Tint},
    {Symptom::green_skin, Place::Tint},     {Symptom::rash, Place::Wound},
    {Symptom::scratches, Place::Wound},     {Symptom::freckles, Place::Wound},
    {Symptom::bite, Place::Wound},          {Symptom::necrosis, Place::Wound},
    {Symptom::bruise, Place::Wound},
};

TEST_F(SymptomReadabilityTest, EverySignIsBigStandsOutAndDiffersFromItsNeighbours) {
    // A pixel belongs to a sign where it differs from the healthy render by more than this.
    constexpr float CHANGED = 10;
    constexpr int SPOTS_GAP = 2;
    // With a day cycle, at the day's two ends (the sun only ever stands between them).
    const std::vector<float> times = content->look.dayCycle ? std::vector<float>{0, 1} : std::vector<float>{0};
    for (const float time : times)
    for (const Screen& screen : SCREENS) {
        dayTime = time;
        for (const Look& look : Looks()) {
            SCOPED_TRACE(std::string(screen.name) + ", " + look.Name(*content) + (time > 0 ? ", afternoon" : ""));
            const Image healthy = Render(look, screen.scale, Symptom::none, false);
            const Image bareHealthy = Render(look, screen.scale, Symptom::none, true);
            // The eyes: two pieces where the magenta probe differs from the healthy eyes.
            const Area eyes = Differ(Render(look, screen.scale, Symptom::none, false, true), healthy, CHANGED);
            const std::vector<Area> eyePieces = Pieces(eyes, healthy.w, healthy.h);
            ASSERT_GE(eyePieces.size(), 2u);
            for (int i = 0; i < 2; ++i)
                EXPECT_GE(eyePieces[static_cast<size_t>(i)].Height(healthy.w), screen.eyeMin) << "eye " << i;

            std::map<Place, std::vector<std::pair<Symptom, Image>>> byPlace;
            for (const Kind& k : KINDS) {
                const bool bare = k.place == Place::Wound;
                const Image& reference = bare ? bareHealthy : healthy;
                Image img = Render(look, screen.scale, k.kind, bare);
                const std::string name = SymptomName(k.kind);
                if (k.place == Place::Eyes) {
                    EXPECT_GE(MeanDelta(img, reference, eyes), MIN_CONTRAST) << name << " on the eyes";
                } else {
                    const Area changed = Differ(img, reference, CHANGED);
                    const std::vector<Area> pieces = Pieces(changed, img.w, img.h, SPOTS_GAP);
                    ASSERT_FALSE(pieces.empty()) << name << " shows nothing";
                    const int minimum = k.place == Place::Wound ? screen.woundMin
                                        : k.place == Place::Tint ? screen.woundMin
                                                                 : screen.faceMarkMin;
                    EXPECT_GE(pieces[0].Height(img.w), minimum) << name << " is too small";
                    EXPECT_GE(MeanDelta(img, reference, pieces[0]), k.place == Place::Tint ? MIN_TINT_CONTRAST : MIN_CONTRAST)
                        << name << " does not stand out from the skin";
                }
                byPlace[k.place].emplace_back(k.kind, std::move(img));
            }
            // Kinds of one place, compared where either of them paints.
            for (auto& [place, renders] : byPlace)
                for (size_t i = 0; i < renders.size(); ++i)
                    for (size_t j = i + 1; j < renders.size(); ++j) {
                        const Image& reference = place == Place::Wound ? bareHealthy : healthy;
                        Area both = place == Place::Eyes ? eyes : Differ(renders[i].second, reference, CHANGED);
                        if (place != Place::Eyes)
                            for (int p : Differ(renders[j].second, reference, CHANGED).pixels)
                                both.pixels.push_back(p);
                        std::sort(both.pixels.begin(), both.pixels.end());
                        both.pixels.erase(std::unique(both.pixels.begin(), both.pixels.end()), both.pixels.end());
                        EXPECT_GE(MeanDelta(renders[i].second, renders[j].second, both), MIN_APART)
                            << SymptomName(renders[i].first) << " and " << SymptomName(renders[j].first)
                            << " look alike";
                    }
        }
    }
}

} // namespace
