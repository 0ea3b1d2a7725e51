#pragma once
// Shared by the golden-image tests: an offscreen GL backend per test (skipped with a clear message
// where no GL context can be made), small scene builders, and Picture/Expectation, which describe
// what a rendered image must show (pixel probes, a region's mean colour) and compare within a
// tolerance. Each check also writes the picture and the expected image it describes as PNGs to
// $TOLLVANE_GOLDEN_OUT (default: golden/ in the working folder), to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Display.h"
#include "engine/render/PngFile.h"
#include "engine/render/Render.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "support/OffscreenDisplay.h"

namespace engine::test {

// An RGBA8 picture, rows from the bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Color32 At(int x, int y) const {
        x = Mathf::Clamp(x, 0, width - 1);
        y = Mathf::Clamp(y, 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Mean colour (0..1 per channel) of the pixels in [x0, x1) × [y0, y1).
    Color Mean(int x0, int y0, int x1, int y1) const {
        double s[4] = {0, 0, 0, 0};
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                Color32 c = At(x, y);
                s[0] += c.r;
                s[1] += c.g;
                s[2] += c.b;
                s[3] += c.a;
                ++n;
            }
        if (n == 0) return Color::Clear();
        return {static_cast<float>(s[0] / n / 255), static_cast<float>(s[1] / n / 255),
                static_cast<float>(s[2] / n / 255), static_cast<float>(s[3] / n / 255)};
    }
    static Picture Of(const Texture2D& t) { return {t.Width(), t.Height(), t.Data()}; }
};

inline std::filesystem::path GoldenFolder() {
    const char* out = std::getenv("TOLLVANE_GOLDEN_OUT");
    return out && *out ? std::filesystem::path(out) : std::filesystem::path("golden");
}

// What a picture must show, stated as probes; Check compares and paints the expected image from the
// same statements (probed areas in their expected colour over a grey checker).
class Expectation {
public:
    Expectation(std::string name, int width, int height)
        : name(std::move(name)), width(width), height(height) {}

    // The pixel at (x, y) is `c`, each channel within `tolerance` (0..1).
    Expectation& Pixel(int x, int y, Color c, float tolerance, std::string what) {
        checks.push_back({x, y, x + 1, y + 1, c, tolerance, std::move(what), {true, true, true, true}});
        return *this;
    }
    // The mean of the region [x0, x1) × [y0, y1) is `c` within `tolerance`; `channels` picks which
    // channels count ("rgb", "a", "rgba").
    Expectation& Region(int x0, int y0, int x1, int y1, Color c, float tolerance, std::string what,
                        const std::string& channels = "rgba") {
        Check k{x0, y0, x1, y1, c, tolerance, std::move(what), {false, false, false, false}};
        for (char ch : channels)
            k.use[ch == 'r' ? 0 : ch == 'g' ? 1 : ch == 'b' ? 2 : 3] = true;
        checks.push_back(k);
        return *this;
    }

    ::testing::AssertionResult Matches(const Picture& actual) const {
        std::string error;
        std::filesystem::path dir = GoldenFolder();
        PngFile::Write(dir / (name + ".actual.png"), actual.width, actual.height, actual.rgba.data(), error);
        Picture expected = Paint();
        PngFile::Write(dir / (name + ".expected.png"), expected.width, expected.height, expected.rgba.data(),
                       error);
        if (actual.width != width || actual.height != height)
            return ::testing::AssertionFailure() << name << ": picture is " << actual.width << "x"
                                                 << actual.height << ", expected " << width << "x" << height;
        std::ostringstream failures;
        int failed = 0;
        for (const Check& k : checks) {
            Color m = actual.Mean(k.x0, k.y0, k.x1, k.y1);
            const float got[4] = {m.r, m.g, m.b, m.a};
            const float want[4] = {k.color.r, k.color.g, k.color.b, k.color.a};
            for (int c = 0; c < 4; ++c)
                if (k.use[c] && std::fabs(got[c] - want[c]) > k.tolerance) {
                    ++failed;
                    failures << "\n  " << k.what << " at [" << k.x0 << "," << k.y0 << ")-[" << k.x1 << ","
                             << k.y1 << "): got (" << m.r << ", " << m.g << ", " << m.b << ", " << m.a
                             << "), want (" << k.color.r << ", " << k.color.g << ", " << k.color.b << ", "
                             << k.color.a << ") ±" << k.tolerance;
                    break;
                }
        }
        if (failed)
            return ::testing::AssertionFailure()
                   << name << ": " << failed << " of " << checks.size() << " checks failed (pictures in "
                   << dir.string() << ")" << failures.str();
        return ::testing::AssertionSuccess();
    }

private:
    struct Check {
        int x0, y0, x1, y1;
        Color color;
        float tolerance;
        std::string what;
        bool use[4];
    };
    Picture Paint() const {
        Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t g = ((x / 8 + y / 8) % 2) ? 90 : 120;
                uint8_t* d = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
                d[0] = d[1] = d[2] = g;
                d[3] = 255;
            }
        for (const Check& k : checks) {
            Color32 c = Color32::FromColor(k.color);
            // Single probes are marked a little larger so they can be seen.
            int grow = (k.x1 - k.x0 == 1 && k.y1 - k.y0 == 1) ? 2 : 0;
            for (int y = std::max(0, k.y0 - grow); y < std::min(height, k.y1 + grow); ++y)
                for (int x = std::max(0, k.x0 - grow); x < std::min(width, k.x1 + grow); ++x) {
                    uint8_t* d = &p.rgba[(static_cast<size_t>(y) * width + x) * 4];
                    d[0] = c.r;
                    d[1] = c.g;
                    d[2] = c.b;
                    d[3] = c.a;
                }
        }
        return p;
    }
    std::string name;
    int width, height;
    std::vector<Check> checks;
};

// A test with the offscreen backend open on a small screen; skipped where GL cannot start.
class GlTest : public ::testing::Test {
protected:
    // TOLLVANE_TEST_WINDOW=1 runs the same tests in a real window on the display (the test list
    // does so under a virtual X server when one is installed).
    static bool WindowRequested() {
        const char* v = std::getenv("TOLLVANE_TEST_WINDOW");
        return v && std::string(v) == "1";
    }

    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;

    void SetUp() override {
        std::string error;
        backend = OpenTestDisplay(WIDTH, HEIGHT, error, WindowRequested() ? SdlMode::Window : SdlMode::Offscreen);
        if (!backend) {
            GTEST_SKIP() << "no OpenGL ES 3 context for the rendering tests (needs Mesa's EGL): " << error;
        }
        gl = GlRenderBackend::Active();
        // Lighting that keeps colours exact where a surface faces the camera: no ambient, a white
        // light travelling along the view.
        Shader::SetGlobalColor("_AmbientColor", Color(0, 0, 0, 1));
    }
    void TearDown() override {
        if (backend) backend->Close();
    }

    // A camera at the origin looking along +z.
    Camera* MakeCamera(Color background = Color(0, 0, 0, 1), float fov = 60) {
        GameObject* go = world->CreateGameObject("Camera");
        go->tag = Camera::MAIN_CAMERA_TAG;
        Camera* c = go->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        c->fieldOfView = fov;
        c->nearClipPlane = 0.1f;
        c->farClipPlane = 50;
        GameObject* light = world->CreateGameObject("Light");
        light->AddComponent<Light>();
        return c;
    }
    MeshRenderer* MakeShape(PrimitiveType type, Vector3 position, MaterialPtr material,
                            Vector3 scale = Vector3::One(), const char* name = "Shape") {
        GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(type));
        return go->AddComponent<MeshRenderer>(std::move(material));
    }
    static MaterialPtr Colored(const char* shader, Color c) {
        MaterialPtr m = Material::Create(std::string(shader) + " material", shader);
        m->SetMainColor(c);
        if (std::string(shader) == "Skin") {
            // Skin's map is paint over its colour: unpainted skin carries a clear one.
            auto clear = Texture2D::Create(4, 4);
            clear->Fill(Color::Clear());
            clear->Apply();
            m->SetMainTexture(clear);
        }
        return m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0f / 60.0f);
    }
    Picture ReadScreen() {
        Picture p;
        gl->ReadScreen(p.rgba, p.width, p.height);
        return p;
    }
    // Pixel of the screen where a world point shows through `camera`.
    static Vector2Int Project(const Camera& camera, Vector3 world) {
        Vector3 s = camera.WorldToScreenPoint(world);
        return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))};
    }

    std::unique_ptr<SdlBackend> backend;
    GlRenderBackend* gl = nullptr;
    std::unique_ptr<World> world = std::make_unique<World>();
};

} // namespace engine::test
