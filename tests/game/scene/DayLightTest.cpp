// The day's light in the game scene: the sun stands at the look's morning while no seat is filled
// (the start screen), moves on towards the afternoon as the seats fill, following over a few
// seconds rather than jumping, reaches the afternoon with the last seat, and is back in the morning
// at once when the next day's seats are emptied.
#include <gtest/gtest.h>

#include <cmath>

#include "GameSceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/scene/DayLight.h"
#include "game/scene/GameScene.h"

using namespace engine;

namespace {

class DayLightTest : public GameSceneFixture<> {
protected:
    // How high the sun stands, in degrees, from the way its light travels.
    static float Height(const Light& sun) {
        return std::asin(-sun.transform()->Forward().y) * Mathf::RAD2DEG;
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += 0.1f)
            world.Step(0.1f);
    }
};

TEST_F(DayLightTest, WithoutADayCycleTheSunStaysAsTheLookSetsIt) {
    content.look.dayCycle = false;
    BuildGameScene(world, content);
    EXPECT_EQ(world.FindFirstObjectOfType<DayLight>(), nullptr);
}

TEST_F(DayLightTest, TheSunFollowsTheSeatsFromMorningToAfternoonAndStartsEachDayInTheMorning) {
    content.look.dayCycle = true;
    content.look.morning = {Color(1, 0.8f, 0.6f, 1), 2.0f, 30, -60};
    content.look.afternoon = {Color(1, 0.95f, 0.9f, 1), 2.5f, 54, -30};
    const float morning = content.look.morning.pitch, afternoon = content.look.afternoon.pitch;
    SceneParts parts = BuildGameScene(world, content);
    auto* day = world.FindFirstObjectOfType<DayLight>();
    ASSERT_NE(day, nullptr);
    const Light& sun = *day->sun.Get();
    EvacuationSlots& seats = *parts.seats.Get();
    const int32_t active = EvacuationSlots::ActiveSlotsCount();
    ASSERT_GE(active, 2);
    world.Step(0.1f);
    EXPECT_NEAR(Height(sun), morning, 0.01f) << "the start screen: morning";

    seats.curslot = 1;
    world.Step(0.1f);
    const float firstStep = morning + (afternoon - morning) / static_cast<float>(active);
    EXPECT_LT(std::fabs(Height(sun) - morning), std::fabs(firstStep - morning) * 0.5f) << "no jump";
    Seconds(8);
    EXPECT_NEAR(Height(sun), firstStep, 0.05f) << "one seat of " << active;

    seats.curslot = active;
    Seconds(8);
    EXPECT_NEAR(Height(sun), afternoon, 0.05f) << "the last seat: afternoon";
    EXPECT_NEAR(sun.intensity, content.look.afternoon.intensity, 0.01f);

    seats.curslot = 0; // the results are over: a new day
    world.Step(0.1f);
    EXPECT_NEAR(Height(sun), morning, 0.01f);
    EXPECT_NEAR(sun.color.r, content.look.morning.color.r, 0.001f);
}

} // namespace
