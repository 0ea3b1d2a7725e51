// Leaving the results clears the day: the queue's cards, the seats and the results tiles, so the
// photos of the day's clients (owned by their cards) are freed, also when the player rushes through
// the stages before their tiles were even prepared.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "CheckpointScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/clients/HealthConfig.h"

using namespace checkpointtest;

namespace {

struct ClearCase {
    const char* name;
    bool rushed; // three continues at once, before stage 1 has prepared its tiles
};
void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class DayClearTest : public CheckpointTest, public ::testing::WithParamInterface<ClearCase> {
protected:
    void ClickWhenShown(engine::Button* button) {
        ASSERT_TRUE(RunUntil([&] { return button->gameObject()->ActiveInHierarchy(); }, 10));
        button->Press();
    }
};

TEST_P(DayClearTest, LeavingTheResultsClearsTheDayAndFreesItsPhotos) {
    kit->healthConfig->infectChance = 1; // every client let in gets an infected tile with its photo
    MakeAll();
    Frames(1);
    StartDay();
    for (int i = 0; i < 3; ++i) {
        Tollvane::Client* c = NextReady();
        ASSERT_NE(c, nullptr);
        c->Pass();
    }
    ASSERT_TRUE(RunUntil([&] { return !bus->days.empty(); }));
    ASSERT_EQ(queue->clientCards.size(), 3u);
    std::vector<std::weak_ptr<engine::Sprite>> sprites;
    std::vector<std::weak_ptr<engine::Texture2D>> pictures;
    for (const ClientCard& card : queue->clientCards) {
        ASSERT_NE(card.photo, nullptr);
        sprites.push_back(card.photo);
        pictures.push_back(card.photo->Texture());
    }
    bus->cards.clear(); // the test's own copies
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(views[static_cast<size_t>(i)].photo->sprite,
                  queue->clientCards[static_cast<size_t>(i)].photo);

    if (GetParam().rushed) {
        for (int i = 0; i < 3; ++i)
            screen->OnContinueButtonClicked();
    } else {
        ClickWhenShown(parts.continueButton);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(parts.infectedSlots[static_cast<size_t>(i)]->photo->sprite,
                      sprites[static_cast<size_t>(i)].lock());
        ClickWhenShown(parts.continueButton);
        ClickWhenShown(parts.lastContinueButton);
    }
    EXPECT_EQ(bus->resultsFinished, 1);
    EXPECT_FALSE(FinishScreen::IsActive());
    EXPECT_TRUE(queue->clientCards.empty());
    EXPECT_EQ(queue->passedCount, 0);
    EXPECT_EQ(seats->curslot, 0);
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/3");
    for (const SeatView& v : views)
        EXPECT_EQ(v.photo->sprite, nullptr);

    Run(5); // the stages' routines run to their end
    for (InfectedSlot* tile : parts.infectedSlots)
        EXPECT_EQ(tile->photo->sprite, nullptr);
    for (size_t i = 0; i < sprites.size(); ++i) {
        EXPECT_TRUE(sprites[i].expired()) << "photo " << i;
        EXPECT_TRUE(pictures[i].expired()) << "texture " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DayClearTest,
                         ::testing::Values(ClearCase{"ThroughEveryStage", false}, ClearCase{"Rushed", true}),
                         [](const ::testing::TestParamInfo<ClearCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
