// The thermometer: its readings and their colours, the one-second cadence from the pickup, the
// client it keeps reading, what pickup and drop do with it, the lock, and where it sits when held.
#include <cstdlib>
#include <string>

#include "InteractionFixture.h"
#include "engine/render/Outline.h"
#include "engine/ui/Text.h"
#include "game/interaction/Termometer.h"

using namespace engine;
using namespace interaction_test;

namespace {

// Each meaning has its own colour, so a wrong index into the colour lists shows up. UNUSED fills
// the entries that no case expects to see.
const Color NORMAL{0, 1, 0, 1};
const Color UNUSED{1, 1, 0, 1};
const Color FEVER{1, 0, 0, 1};
const Color LOW_PULSE{0, 0, 1, 1};

// One unlocked thermometer lies at rest with its texts, collider and outline in place. The tests
// spawn clients, aim the camera and count frames; a frame is an eighth of a second, so eight of
// them make one reading.
struct TermometerTest : InteractionFixture {
    Termometer* termometer = nullptr;
    Vector3 restPosition{0.2f, 0.94f, 0.7f};
    Quaternion restRotation = Quaternion::Euler(0, 30, 0);

    void SetUp() override {
        InteractionFixture::SetUp();
        GameObject* go = world.CreateGameObject("Termometer");
        go->layer = INTERACTABLE;
        go->transform()->SetPositionAndRotation(restPosition, restRotation);
        go->AddComponent<BoxCollider>(Vector3{0.05f, 0.03f, 0.16f});
        termometer = go->AddComponent<Termometer>();
        termometer->canPickup = true;
        // This must be set before the first frame below, because a thermometer that is still
        // locked then hides itself.
        termometer->isUnlocked = true;
        termometer->localPosition = {0.12f, -0.12f, 0.32f};
        // Only the clients' layer is in the mask, so whatever a test wants the aim to find, client
        // or bare post, has to be on that layer.
        termometer->layer = LayerMask::Of(CLIENTS);
        // The tests expect entry 0 for a normal value, entry 2 for a fever and, in the pulse list,
        // entry 3 for a low pulse.
        termometer->temperatureColors = {NORMAL, UNUSED, FEVER};
        termometer->pulseColors = {NORMAL, UNUSED, UNUSED, LOW_PULSE};
        termometer->temperatureText = world.CreateGameObject("T", go->transform())->AddComponent<Text>();
        termometer->pulseText = world.CreateGameObject("P", go->transform())->AddComponent<Text>();
        auto* outline = go->AddComponent<Outline>();
        termometer->outlinable = outline;
        Frame(); // its first frame records the resting place
    }

    std::string Temperature() const { return termometer->temperatureText->text; }
    std::string Pulse() const { return termometer->pulseText->text; }
    // The number in "36.9°C" or "83 bpm".
    static float Number(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
};

TEST_F(TermometerTest, ReadingsStayWithinTheJitterAndAreColouredByTheTrueValue) {
    struct Case {
        const char* what;
        float temperature;
        int pulse;
        bool pulseUnlocked;
        float low, high;         // shown temperature bounds
        int pulseLow, pulseHigh; // shown pulse bounds
        Color temperatureColor, pulseColor;
    };
    // Shown values may stray by 0.5 degrees and 5 beats, but the colour follows the true value: a
    // pulse of 35 shown as 40 is still low, and 45.0 shown as 45.4 is still no fever. A locked
    // pulse shows no text, though its colour is set all the same.
    const Case cases[] = {
        {"fever", 50.0f, 80, true, 49.5f, 50.5f, 75, 85, FEVER, NORMAL},
        {"healthy", 36.6f, 80, true, 36.1f, 37.1f, 75, 85, NORMAL, NORMAL},
        {"low pulse", 36.6f, 35, true, 36.1f, 37.1f, 30, 40, NORMAL, LOW_PULSE},
        {"low pulse, not unlocked", 36.6f, 35, false, 36.1f, 37.1f, 0, 0, NORMAL, LOW_PULSE},
        {"45 is no fever", 45.0f, 50, true, 44.5f, 45.5f, 45, 55, NORMAL, NORMAL},
    };
    const Vector3 at{0, 0, 1.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tollvane::Client* client = SpawnClient(at, c.temperature, c.pulse);
        termometer->isPulseUnlocked = c.pulseUnlocked;
        AimAt(Chest(at));
        // A pickup drops the client read before and starts a new second, so each case begins
        // afresh with its own client.
        termometer->Pickup();
        float seenLow = 1e9f, seenHigh = -1e9f;
        for (int second = 0; second < 40; ++second) {
            Frames(8); // one second: one reading
            const std::string t = Temperature();
            // The degree sign takes two bytes in UTF-8, so the unit is three bytes long. In
            // "36.9°C", seven bytes in all, the point is at index 2, which is the size less 5.
            ASSERT_EQ(t.substr(t.size() - 3), "°C") << t;
            ASSERT_EQ(t.find('.'), t.size() - 5) << "one decimal: " << t;
            const float shown = Number(t);
            EXPECT_GE(shown, c.low - 0.001f);
            EXPECT_LE(shown, c.high + 0.001f);
            seenLow = std::min(seenLow, shown);
            seenHigh = std::max(seenHigh, shown);
            EXPECT_EQ(termometer->temperatureText->color, c.temperatureColor);
            EXPECT_EQ(termometer->pulseText->color, c.pulseColor);
            if (c.pulseUnlocked) {
                const std::string p = Pulse();
                ASSERT_EQ(p.substr(p.size() - 4), " bpm") << p;
                EXPECT_GE(Number(p), c.pulseLow);
                EXPECT_LE(Number(p), c.pulseHigh);
            } else {
                EXPECT_EQ(Pulse(), "");
            }
        }
        // Forty readings of one unchanging client must give at least two different numbers; a
        // jitter drawn once at the pickup would give the same one each time.
        EXPECT_LT(seenLow, seenHigh) << "the jitter is drawn anew at every reading";
        termometer->Drop();
        // The client is removed at once because the next case puts its own on the same spot, where
        // two would be in the aim together.
        world.DestroyImmediate(client->gameObject());
    }
}

TEST_F(TermometerTest, TheFirstReadingComesOneSecondAfterThePickupThenOneASecond) {
    termometer->UnlockPulse();
    Vector3 at{0, 0, 1.5f};
    // The health is kept so that the temperature can be changed between two readings, which shows
    // when the display really reads it.
    Health* health = SpawnClient(at, 50.0f, 35)->Health();
    AimAt(Chest(at));
    termometer->Pickup();
    // The pickup itself writes the dashes, before any frame has run.
    EXPECT_EQ(Temperature(), "--°C");
    EXPECT_EQ(Pulse(), "-- bpm");
    EXPECT_EQ(termometer->temperatureText->color, NORMAL);
    Frames(7);
    EXPECT_EQ(Temperature(), "--°C") << "7/8 of a second after the pickup";
    Frame();
    EXPECT_NE(Temperature(), "--°C");

    // Later readings come a second apart, not every frame.
    health->temperature = 20.0f;
    // Seven frames on, the display still shows the old reading near 50. The eighth brings the new
    // one, between 19.5 and 20.5.
    Frames(7);
    EXPECT_GT(Number(Temperature()), 40.0f);
    Frame();
    EXPECT_LT(Number(Temperature()), 21.0f);

    // A miss shows the dashes in the normal colour at the next reading.
    AimAway();
    Frames(8);
    EXPECT_EQ(Temperature(), "--°C");
    EXPECT_EQ(Pulse(), "-- bpm");
    EXPECT_EQ(termometer->pulseText->color, NORMAL);
}

TEST_F(TermometerTest, ItKeepsReadingTheFirstClientUntilPickedUpAgain) {
    Vector3 a{-0.6f, 0, 1.5f}, b{0.6f, 0, 1.5f};
    SpawnClient(a, 50.0f, 80);
    SpawnClient(b, 36.6f, 80);
    AimAt(Chest(a));
    termometer->Pickup();
    Frames(8);
    ASSERT_GT(Number(Temperature()), 49.0f);
    AimAt(Chest(b));
    // Two more readings fall due in these 16 frames, both with the aim on the second client. The
    // ranges cannot overlap: the first shows at least 49.5, the second at most 37.1.
    Frames(16);
    EXPECT_GT(Number(Temperature()), 49.0f) << "the first client stays the one read";

    termometer->Drop();
    EXPECT_GT(Number(Temperature()), 49.0f) << "the display keeps its last texts";
    // Only the new pickup lets go of the first client; the drop alone leaves the old text
    // standing. The next reading then takes whoever is in the aim, here the second client.
    termometer->Pickup();
    Frames(8);
    EXPECT_LT(Number(Temperature()), 38.0f);
}

TEST_F(TermometerTest, AClientThatIsGoneIsForgotten) {
    Vector3 at{0, 0, 1.5f};
    Tollvane::Client* first = SpawnClient(at, 50.0f, 80);
    AimAt(Chest(at));
    termometer->Pickup();
    Frames(8);
    ASSERT_GT(Number(Temperature()), 49.0f);
    // There is no new pickup here: the thermometer has to notice by itself that its client is gone
    // and find the new one on the same spot at the next reading.
    world.DestroyImmediate(first->gameObject());
    SpawnClient(at, 36.6f, 80);
    Frames(8);
    EXPECT_LT(Number(Temperature()), 38.0f);
}

TEST_F(TermometerTest, AHitWithoutHealthKeepsTheDisplayAndRetriesNextFrame) {
    // The client waits off to the side, out of the aim, until the post has been dealt with.
    Tollvane::Client* client = SpawnClient({3, 0, 5}, 50.0f, 80);
    GameObject* post = world.CreateGameObject("Post");
    // Being on the clients' layer makes the post a hit, but it carries no health. That is a third
    // outcome besides a client and a miss.
    post->layer = CLIENTS;
    post->transform()->SetPosition({0, 1.2f, 1.5f});
    post->AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    AimAt(post->transform()->Position());
    termometer->Pickup();
    // This marker replaces the dashes written by the pickup. A miss would write dashes again, so
    // the marker surviving shows that the display was left alone.
    termometer->temperatureText->text = "kept";
    Frames(8);
    EXPECT_EQ(Temperature(), "kept");

    // The next frame that finds a client reads at once, without a new second's wait.
    post->SetActive(false);
    client->transform()->SetPosition({0, 0, 1.8f});
    // One frame is enough because the second had already run out on the post and was not started
    // again; after a normal reading it would take eight.
    Frame();
    EXPECT_GT(Number(Temperature()), 49.0f);
}

TEST_F(TermometerTest, PickupAndDropMoveItAndSwitchItsColliderAndHighlight) {
    struct Case {
        bool mobile;
        float x;
    };
    // On a phone the thermometer sits at its localPosition as given; on a desktop it sits 0.03
    // further left, 0.12 becoming 0.09. The desktop case runs last, so the static platform flag
    // ends up off.
    for (const Case& c : {Case{true, 0.12f}, Case{false, 0.09f}}) {
        SCOPED_TRACE(c.mobile ? "phone" : "desktop");
        Application::SetMobilePlatform(c.mobile);
        termometer->Select();
        EXPECT_TRUE(termometer->outlinable->Enabled());
        termometer->Pickup();
        EXPECT_TRUE(termometer->InHands());
        EXPECT_EQ(termometer->transform()->Parent(), camera->transform());
        EXPECT_NEAR(termometer->transform()->LocalPosition().x, c.x, 1e-6f);
        EXPECT_NEAR(termometer->transform()->LocalPosition().z, 0.32f, 1e-6f);
        EXPECT_FALSE(termometer->GetComponent<Collider>()->Enabled()) << "the aim passes through it";
        EXPECT_FALSE(termometer->outlinable->Enabled());
        termometer->Select(); // the aim may not reach it, but nothing else switches it on
        // The drop must undo everything the pickup did: no parent again, the resting place
        // recorded on the first frame, the collider back on. The highlight stays off even though
        // Select was called while it was held.
        termometer->Drop();
        EXPECT_FALSE(termometer->InHands());
        EXPECT_EQ(termometer->transform()->Parent(), nullptr);
        EXPECT_LT((termometer->transform()->Position() - restPosition).Magnitude(), 1e-5f);
        EXPECT_LT((termometer->transform()->Forward() - restRotation * Vector3::Forward()).Magnitude(),
                  1e-5f);
        EXPECT_TRUE(termometer->GetComponent<Collider>()->Enabled());
        EXPECT_FALSE(termometer->outlinable->Enabled());
    }
}

TEST_F(TermometerTest, ALockedThermometerHidesOnItsFirstFrameUntilUnlocked) {
    GameObject* go = world.CreateGameObject("Locked");
    // It is locked by default and has no texts, collider or outline, so neither its first frame
    // nor Unlock may depend on them.
    auto* locked = go->AddComponent<Termometer>();
    Frame();
    EXPECT_FALSE(go->ActiveSelf());
    locked->Unlock();
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(locked->isUnlocked);
}

TEST(TermometerFormat, OneDecimalWithAPoint) {
    // The value is rounded and not cut: 36.94 goes down to 36.9, while 36.96 carries over to 37.0.
    // A whole number keeps its zero, and a value between -1 and 0 keeps its sign.
    EXPECT_EQ(Termometer::FormatTemperature(36.94f), "36.9°C");
    EXPECT_EQ(Termometer::FormatTemperature(36.96f), "37.0°C");
    EXPECT_EQ(Termometer::FormatTemperature(50.0f), "50.0°C");
    EXPECT_EQ(Termometer::FormatTemperature(-0.5f), "-0.5°C");
}

} // namespace
