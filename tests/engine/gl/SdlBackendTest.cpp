// The SDL platform's side of input and the application's life, fed with the events SDL would send
// (pushed into its queue), on the offscreen backend: keys by label, the mouse flipped to bottom-left
// coordinates and doubled as finger 0, real fingers, pause on focus loss and minimising, quit on
// close. And the SDL sound output with SDL's dummy device, or the null one without a device.
#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "GlScene.h"

#include "engine/app/Application.h"
#include "engine/app/sdl/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;
using namespace engine::test;

namespace {

class SdlBackendTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        Input::Attach(*world);
    }
    // The platform's events become input at the next frame, as in the game loop.
    void Pump() {
        backend->PumpEvents();
        world->Step(1.0f / 60.0f);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Key(bool down, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(bool down, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(SdlBackendTest, KeysArriveByTheirLabelOncePerPress) {
    Push(Key(true, SDLK_p));
    Pump();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    SDL_Event repeat = Key(true, SDLK_p);
    repeat.key.repeat = 1;
    Push(repeat);
    Pump();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::P)) << "the platform's key repeat is not a new press";
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    Push(Key(false, SDLK_p));
    Pump();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
}

TEST_F(SdlBackendTest, TheMouseIsFlippedToBottomLeftAndItsLeftButtonIsAlsoFingerZero) {
    Push(Motion(40, 30));
    Push(Button(true, SDL_BUTTON_LEFT, 40, 30));
    Pump();
    EXPECT_EQ(Input::MousePosition(), Vector2(40, HEIGHT - 30));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, HEIGHT - 30));

    Push(Motion(60, 20));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, HEIGHT - 20));

    Push(Button(false, SDL_BUTTON_LEFT, 60, 20));
    Pump();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Push(Button(true, SDL_BUTTON_RIGHT, 60, 20));
    Pump();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::TouchCount(), 0) << "only the left button plays a finger";
}

// A locked pointer reports movement only and, to the player, stays at the aim mark in the middle of
// the screen: a drag with the left button still moves finger 0, from the middle (wherever the pointer
// was when it was locked), by the movements, and never off the screen.
TEST_F(SdlBackendTest, WhileThePointerIsLockedADragMovesFingerZeroByTheMotionAndKeepsItOnTheScreen) {
    Push(Motion(40, 30));
    Pump();
    Input::SetCursorLockState(CursorLockMode::Locked);
    Pump();
    auto relative = [](int dx, int dy) {
        SDL_Event e = Motion(0, 0); // a locked pointer's position says nothing
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    };
    Push(Button(true, SDL_BUTTON_LEFT, 0, 0));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(WIDTH / 2, HEIGHT / 2)) << "not where the pointer was locked";

    struct Step {
        int dx, dy;
        Vector2 at;
    } steps[] = {
        {30, 20, {WIDTH / 2 + 30, HEIGHT / 2 - 20}}, // right and down the screen (SDL's y grows downwards)
        {-10, -5, {WIDTH / 2 + 20, HEIGHT / 2 - 15}}, // motions add up
        {1000, 0, {WIDTH - 1, HEIGHT / 2 - 15}},      // held at the edge...
        {-20, 1000, {WIDTH - 21, 0}},                // ...and back in from it at once
    };
    for (const Step& step : steps) {
        Push(relative(step.dx, step.dy));
        Pump();
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved) << step.dx << "," << step.dy;
        EXPECT_EQ(Input::GetTouch(0).position, step.at) << step.dx << "," << step.dy;
    }
    Push(Button(false, SDL_BUTTON_LEFT, 0, 0));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // The next drag starts from the middle again, not from where the last one left the finger; once
    // the pointer is free, from the pointer.
    Push(Button(true, SDL_BUTTON_LEFT, 0, 0));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(WIDTH / 2, HEIGHT / 2));
    Push(Button(false, SDL_BUTTON_LEFT, 0, 0));
    Pump();
    Input::SetCursorLockState(CursorLockMode::None);
    Pump();
    Push(Button(true, SDL_BUTTON_LEFT, 40, 30));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, HEIGHT - 30));
    Push(Button(false, SDL_BUTTON_LEFT, 40, 30));
    Pump();
}

TEST_F(SdlBackendTest, RealFingersTakeIdsFromOneAndMouseEventsMadeFromThemAreDropped) {
    Push(Finger(SDL_FINGERDOWN, 777, 0.25f, 0.25f));
    SDL_Event fromTouch = Button(true, SDL_BUTTON_LEFT, 40, 30);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Push(fromTouch);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.25f * WIDTH, 0.75f * HEIGHT));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Lifted somewhere else: the finger moves there first, then ends (one change a frame).
    Push(Finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Pump();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.5f * WIDTH, 0.75f * HEIGHT));
}

TEST_F(SdlBackendTest, LosingFocusOrMinimisingPausesAndComingBackResumes) {
    Push(Key(true, SDLK_w));
    Pump();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Pump();
    EXPECT_TRUE(Application::IsPaused());
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "held keys are let go: their release would never come";
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Pump();
    EXPECT_FALSE(Application::IsPaused());

    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Pump();
    EXPECT_TRUE(Application::IsPaused());
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Pump();
    EXPECT_FALSE(Application::IsPaused());
}

TEST_F(SdlBackendTest, ClosingTheWindowAsksTheApplicationToQuit) {
    EXPECT_FALSE(Application::IsQuitRequested());
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    backend->PumpEvents();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(SdlBackendTest, F11TogglesFullScreenOnAWindowOnly) {
    Push(Key(true, SDLK_F11));
    Push(Key(false, SDLK_F11));
    Pump();
    // Without a window (offscreen) there is nothing to make full screen.
    EXPECT_EQ(backend->IsFullscreen(), backend->HasWindow());
    Push(Key(true, SDLK_F11));
    Push(Key(false, SDLK_F11));
    Pump();
    EXPECT_FALSE(backend->IsFullscreen());
}

TEST_F(SdlBackendTest, TheWheelScrollsAwayFromThePlayerAsPositive) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
    Pump();
    EXPECT_EQ(Input::MouseScrollDelta().y, 2.0f);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(e);
    Pump();
    EXPECT_EQ(Input::MouseScrollDelta().y, -2.0f);
}

// Sound: these run without a GL context.
class SdlAudioOutputTest : public ::testing::Test {
protected:
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST_F(SdlAudioOutputTest, WithoutASoundDeviceTheNullOutputStandsInWithAWarning) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    LogCapture log;
    std::unique_ptr<AudioOutput> out = SdlAudioOutput::Create();
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out->Name(), "null");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "playing silently"));
}

TEST_F(SdlAudioOutputTest, OnADeviceVoicesPlayInRealTimeAndEnd) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::unique_ptr<AudioOutput> out = SdlAudioOutput::Create();
    if (std::string(out->Name()) != "sdl") GTEST_SKIP() << "SDL's dummy sound driver is not available";
    auto clip = AudioClip::FromSamples("beep", std::vector<float>(2400, 0.25f), 48000, 1); // 50 ms
    VoiceId v = out->StartVoice(clip, {1, 1, false}, 0);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(out->IsVoicePlaying(v));
    // The device plays on its own thread; give it up to a few seconds of real time.
    for (int i = 0; i < 500 && out->IsVoicePlaying(v); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(out->IsVoicePlaying(v)) << "a 50 ms clip has played out";
    out->AdvanceVoice(v, 0.016f);
    clip.reset(); // released here on the main thread, never on the device's
}

} // namespace
