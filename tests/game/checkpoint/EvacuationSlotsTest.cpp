// The seat panel: the counter text, one view per passed client, seat upgrades in the middle of a
// day, the emptying at the end of the results, and a catalogue that would outgrow the views.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CheckpointScene.h"
#include "engine/content/Json.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradeCatalog.h"

using namespace checkpointtest;

namespace {

// Drives the seat panel with the events of a day and reads back what the player would see: the
// counter text, the switched-on views and their photos. The usual order is to build the panel with
// a chosen number of views, run one frame so that it starts, then publish finished clients or the
// end of the results. The panel's progress is `curslot`, which grows with each passed client and
// returns to 0 when the results end, while the seat count starts at 3 and is raised separately.
// The last tests leave the panel out and prepare single results tiles by hand.
class SeatsTest : public CheckpointTest {
protected:
    // The seats are not made here because the tests need different numbers of views: 3, 4 or 6.
    void SetUp() override {
        CheckpointTest::SetUp();
        MakeTexts();
    }
    // Goes through the global event, so the panel is reached by its own subscription and no queue
    // or client is needed.
    void Finish(const ClientCard& card) {
        GlobalEventManager::Get().GetEvent<OnClientFinishEvent>().Publish(card);
    }
    // Reads each view's own switch, whatever its parents' state is. Comparing the whole list also
    // catches a view that is on when it should be off.
    std::vector<bool> ActiveViews() const {
        std::vector<bool> out;
        for (const SeatView& v : views)
            out.push_back(v.slot->gameObject()->ActiveSelf());
        return out;
    }
    // A taken seat needs all three changes together: the empty picture off, the mask on and a
    // photo set.
    static bool Taken(const SeatView& v) {
        return !v.emptyImage->ActiveSelf() && v.mask->ActiveSelf() && v.photo->sprite;
    }
    // Not the negation of Taken: a view that was only half changed satisfies neither check, so it
    // fails whichever one a test expects.
    static bool Empty(const SeatView& v) {
        return v.emptyImage->ActiveSelf() && !v.mask->ActiveSelf() && !v.photo->sprite;
    }
};

TEST_F(SeatsTest, TheCounterCountsPassedClientsOfTheActiveSeats) {
    MakeSeats(6);
    Frames(1);
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/3");
    EXPECT_EQ(ActiveViews(), (std::vector<bool>{true, true, true, false, false, false}));

    // Kept in a local so that the view can be checked for this very sprite, not just for some
    // photo.
    auto photo = Photo();
    // The first flag of a card means infected, the second killed; this is a healthy client let in.
    Finish(Card(false, false, photo));
    EXPECT_EQ(seatsText->text, "Evacuation seats 1/3");
    EXPECT_TRUE(Taken(views[0]));
    EXPECT_EQ(views[0].photo->sprite, photo);
    EXPECT_TRUE(Empty(views[1]));

    Finish(Card(true, true)); // a killed client takes no seat
    EXPECT_EQ(seatsText->text, "Evacuation seats 1/3");
    EXPECT_TRUE(Empty(views[1]));
    // `curslot` is both the number of seats taken and the index of the next free view, so the
    // killed client must leave it at 1.
    EXPECT_EQ(seats->curslot, 1);

    Finish(Card(true, false)); // an infected client let in takes a seat like any other
    EXPECT_EQ(seatsText->text, "Evacuation seats 2/3");
    EXPECT_TRUE(Taken(views[1]));
}

TEST_F(SeatsTest, ATakenSeatPops) {
    MakeSeats(3);
    Frames(1);
    Finish(Card(false, false));
    engine::Transform* view = views[0].slot->transform();
    Frames(2); // the pop has started and is rising
    EXPECT_GT(view->LocalScale().x, 1.0f);
    // Half a second outlasts the pop, so the view has to be back at its normal size.
    Run(0.5f);
    EXPECT_EQ(view->LocalScale(), engine::Vector3::One());
}

TEST_F(SeatsTest, ASeatBoughtDuringTheDayShowsOneMoreViewAndResetsTheCounterText) {
    MakeSeats(6);
    Frames(1);
    Finish(Card(false, false));
    Finish(Card(false, false));
    ASSERT_EQ(seatsText->text, "Evacuation seats 2/3");

    // 3 seats become 4 while two are taken. The refresh writes 0/4 but leaves `curslot` at 2,
    // which is why the next card fills views[2] and the text jumps to 3/4.
    seats->AddActiveSlots(1);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 4);
    EXPECT_EQ(ActiveViews(), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/4") << "a refresh always reads 0 filled";
    EXPECT_TRUE(Taken(views[0]) && Taken(views[1])) << "earlier seats keep their photos";

    Finish(Card(false, false));
    EXPECT_EQ(seatsText->text, "Evacuation seats 3/4");
    EXPECT_TRUE(Taken(views[2]));
}

TEST_F(SeatsTest, TheSeatCountOnlyGrows) {
    MakeSeats(6);
    Frames(1);
    // Created before the call, since it has to be listening when the warning is logged.
    engine::LogCapture log;
    seats->AddActiveSlots(-2);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "only grows"));
    // Zero is the boundary case: the count stays at 3 here too.
    seats->AddActiveSlots(0);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 3);
}

TEST_F(SeatsTest, TheEndOfTheResultsEmptiesEveryViewAlsoBeyondTheActiveOnes) {
    MakeSeats(6);
    Frames(1);
    Finish(Card(false, false));
    Finish(Card(false, false));
    // Filled directly, past the panel's counter. Only seats 0 to 2 are active, so a clearing loop
    // bounded by the seat count would leave this photo in place and keep its sprite alive.
    views[5].slot->SetClientPhoto(Photo()); // a view that is switched off
    FinishResults();
    for (const SeatView& v : views)
        EXPECT_TRUE(Empty(v));
    EXPECT_EQ(seats->curslot, 0);
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/3");
    Finish(Card(false, false));
    EXPECT_TRUE(Taken(views[0])) << "the next day starts at the first seat again";
}

// More seats than views (a catalogue that went unchecked): the panel shows every view it has, counts
// on, and never reaches past its last view.
TEST_F(SeatsTest, MoreSeatsThanViewsAreCountedButNeverIndexedPastTheLastView) {
    // Four views for 3 + 2 + 1 = 6 seats. The first addition already passes the views (5 > 4) and
    // the second passes them again, which gives the warning a chance to repeat.
    MakeSeats(4);
    Frames(1);
    engine::LogCapture log;
    seats->AddActiveSlots(2);
    seats->AddActiveSlots(1);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 6);
    EXPECT_EQ(ActiveViews(), (std::vector<bool>{true, true, true, true}));
    // Cards one to four fill the views; five and six have no view left and may only raise the
    // counter.
    for (int i = 0; i < 6; ++i)
        Finish(Card(false, false));
    EXPECT_EQ(seats->curslot, 6);
    EXPECT_EQ(seatsText->text, "Evacuation seats 6/6");
    for (const SeatView& v : views)
        EXPECT_TRUE(Taken(v));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "said once, not at every refresh or card";
    EXPECT_TRUE(log.Contains("only 4 seat views"));
    // Clearing starts from a `curslot` of 6 with 4 views, so it too must be bounded by the views.
    FinishResults();
    for (const SeatView& v : views)
        EXPECT_TRUE(Empty(v));
}

// The first refresh has to use the count as it stands, 3 + 2 = 5, and must not put the starting
// count back.
TEST_F(SeatsTest, SeatsAddedBeforeThePanelsFirstFrameAreShownOnIt) {
    MakeSeats(6);
    seats->AddActiveSlots(2); // the upgrades model applies bought seats when it is created
    Frames(1);
    EXPECT_EQ(seatsText->text, "Evacuation seats 0/5");
    EXPECT_EQ(ActiveViews(), (std::vector<bool>{true, true, true, true, true, false}));
}

// Builds an entry that raises the seat count by `amount`. The amount is a float although seats are
// whole, which the catalogue test makes use of.
std::shared_ptr<UpgradeConfig> SeatUpgrade(const std::string& name, float amount) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->enhancesExisting = true;
    u->targetFeatureType = FeatureType::EvacuationSlots;
    u->enhancementType = EnhancementType::EvacSlotsEnhancement;
    u->enhancementAmount = amount;
    return u;
}

TEST_F(SeatsTest, ACatalogueThatCouldOutgrowTheViewsIsRejectedNamingTheEntry) {
    MakeSeats(6);
    // The 1.9 counts as one seat because fractions are cut off. Rounded up, the sum would be 7 and
    // this catalogue would be rejected.
    UpgradeCatalog fits{SeatUpgrade("Seats1", 1), SeatUpgrade("Seats2", 1.9f), SeatUpgrade("Seats3", 1)};
    EXPECT_NO_THROW(seats->CheckCatalogue(fits, "upgrades.json")) << "3 + 1 + 1 + 1 = 6 views";

    // 3 + 1 + 2 = 6 still fits; the third entry makes it 7. The error therefore points at index 2,
    // counted from zero, and not at the largest entry.
    UpgradeCatalog tooMany{SeatUpgrade("Seats1", 1), SeatUpgrade("Seats2", 2), SeatUpgrade("Seats3", 1)};
    try {
        seats->CheckCatalogue(tooMany, "upgrades.json");
        // FAIL records the failure and returns from the test, so a missing exception is not
        // mistaken for the expected one.
        FAIL() << "7 seats on 6 views";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.File(), "upgrades.json");
        EXPECT_EQ(e.Position(), "/upgrades/2/enhancementAmount");
        EXPECT_NE(std::string(e.what()).find("6 seat views"), std::string::npos) << e.what();
    }
}

// ---- results tiles ----

struct SymptomCase {
    const char* name;
    // The flag is copied to `isSafe`, so true means that the tile must leave the symptom out.
    std::vector<std::pair<const char*, bool>> symptoms; // display name, harmless
    // The card's list pointer is null, which is a different case from an empty list.
    bool noList;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SymptomCase& c, std::ostream* os) {
    *os << c.name;
}

class InfectedTileTest : public CheckpointTest, public ::testing::WithParamInterface<SymptomCase> {};

TEST_P(InfectedTileTest, ListsTheDangerousSymptomsInGenerationOrder) {
    const SymptomCase& c = GetParam();
    // The card stores pointers to these elements, so the vector is filled completely before an
    // address is taken and must outlive the use of the card.
    std::vector<SymptomConfig> catalogue;
    catalogue.reserve(c.symptoms.size());
    for (const auto& [name, safe] : c.symptoms) {
        SymptomConfig s;
        s.name = name;
        s.isSafe = safe;
        catalogue.push_back(s);
    }
    ClientCard card = Card(true, false);
    if (c.noList)
        card.symptomes = nullptr;
    else
        for (const SymptomConfig& s : catalogue)
            card.symptomes->push_back(&s);

    engine::GameObject* go = world.CreateGameObject("Tile");
    auto* tile = go->AddComponent<InfectedSlot>();
    tile->content = world.CreateGameObject("Pop", go->transform())->transform();
    tile->photo = world.CreateGameObject("Photo", go->transform())->AddComponent<engine::Image>();
    auto* text = world.CreateGameObject("Text", go->transform())->AddComponent<engine::Text>();
    tile->symptomes = text;
    // Two cases expect an empty text. Without this old value they would pass even if Prepare never
    // wrote to the label.
    text->text = "stale";
    tile->Prepare(card);
    EXPECT_EQ(text->text, c.expected);
    EXPECT_EQ(tile->photo->sprite, card.photo);
    EXPECT_EQ(tile->content->LocalScale(), engine::Vector3::Zero()) << "hidden until it appears";
    tile->Appear();
    Run(0.5f);
    EXPECT_EQ(tile->content->LocalScale(), engine::Vector3::One());
}

// The cases put a harmless symptom in the middle and at the front, because a separator must depend
// on the names already written and not on the position in the list: Rash, Fever, Bite gives
// "Fever, Bite" with no leading comma.
INSTANTIATE_TEST_SUITE_P(
    Cards, InfectedTileTest,
    ::testing::Values(
        SymptomCase{
            "Mixed", {{"Bite", false}, {"Freckles", true}, {"Necrosis", false}}, false, "Bite, Necrosis"},
        SymptomCase{"AllHarmless", {{"Freckles", true}, {"Rash", true}}, false, ""},
        SymptomCase{"One", {{"Fever", false}}, false, "Fever"},
        SymptomCase{
            "HarmlessFirst", {{"Rash", true}, {"Fever", false}, {"Bite", false}}, false, "Fever, Bite"},
        SymptomCase{"NoList", {}, true, ""}),
    [](const ::testing::TestParamInfo<SymptomCase>& p) { return std::string(p.param.name); });

TEST_F(CheckpointTest, TheSurvivorsTileShowsItsCountAndPopsInFromNothing) {
    engine::GameObject* go = world.CreateGameObject("Survivors");
    auto* tile = go->AddComponent<SurvivorsSlot>();
    tile->content = world.CreateGameObject("Pop", go->transform())->transform();
    auto* text = world.CreateGameObject("Count", go->transform())->AddComponent<engine::Text>();
    tile->survivorsCount = text;
    tile->SetSurvivorsCount(12);
    EXPECT_EQ(text->text, "12");
    // Appear sets the scale to zero at once, before a frame has run, so the tile is never drawn at
    // full size ahead of its pop.
    tile->Appear();
    EXPECT_EQ(tile->content->LocalScale(), engine::Vector3::Zero());
    Frames(2);
    EXPECT_GT(tile->content->LocalScale().x, 0.0f);
    Run(0.5f);
    EXPECT_EQ(tile->content->LocalScale(), engine::Vector3::One());
}

} // namespace
