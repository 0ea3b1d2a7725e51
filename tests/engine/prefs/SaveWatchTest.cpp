// While saves fail the player is told on screen why, and the store is tried again every few seconds,
// so progress lands (and the strip goes) soon after the disk, folder or file is usable again.
#include "PrefsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SaveWatch.h"

using engine::PlayerPrefs;
using engine::SaveWatch;
using namespace prefs_test;

namespace {

TEST(SaveWatch, TellsWhyProgressIsNotSavedAndLandsItWhenTheStoreIsFree) {
    TempDir tmp;
    const fs::path file = tmp / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(file));
    engine::World world;
    SaveWatch* watch = SaveWatch::Create(world);
    const float frame = 1.0f / 60.0f;
    world.Step(frame);
    ASSERT_NE(watch->Banner(), nullptr);
    EXPECT_FALSE(watch->Banner()->ActiveSelf()) << "nothing to tell while saves land";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetInt("Day", 4);
    EXPECT_FALSE(PlayerPrefs::Save());
    world.Step(frame);
    EXPECT_TRUE(watch->Banner()->ActiveSelf());
    EXPECT_EQ(watch->BannerLabel()->text,
              "Progress is not being saved: another program is holding the store. The game keeps trying.");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No save of the game's own comes: the watch's next try lands the day within its interval.
    int frames = 0;
    while (watch->Banner()->ActiveSelf() && frames < 2 * 60 * static_cast<int>(SaveWatch::RETRY_SECONDS)) {
        world.Step(frame);
        ++frames;
    }
    EXPECT_FALSE(watch->Banner()->ActiveSelf());
    EXPECT_LE(frames, 60 * static_cast<int>(SaveWatch::RETRY_SECONDS) + 1);
    EXPECT_TRUE(PlayerPrefs::IsSaved());
    EXPECT_EQ(CommittedValue(file, "Day"), "4");
}

} // namespace
