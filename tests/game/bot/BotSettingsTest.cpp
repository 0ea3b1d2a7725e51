// The bot's profile as --bot gives it: every key read, bad items named, nothing half applied.
#include <gtest/gtest.h>

#include <string>

#include "game/bot/BotSettings.h"

namespace {

using Source = BotSettings::Source;

// Scene tests that set no profile compare the signs the bot saw with all the visible ones, so they
// rely on these defaults: a miss chance above 0 could make them differ.
TEST(BotSettingsTest, TheDefaultProfileIsTheCarefulPlayer) {
    const BotSettings s;
    for (Source source : {Source::Face, Source::Xray, Source::Termometer, Source::Lungs})
        EXPECT_EQ(s.Miss(source), 0.0f);
    EXPECT_TRUE(s.watchesAds);
    EXPECT_TRUE(s.savesForTools);
}

TEST(BotSettingsTest, AProfileReadsBackFromItsOwnText) {
    BotSettings s;
    std::string error;
    ASSERT_TRUE(s.ApplyProfile("miss.face=0.25,miss.xray=0,miss.thermometer=1,miss.lungs=0.5,ads=0,saves=0,"
                               "seed=18446744073709551615",
                               error))
        << error;
    // Exact comparison holds because 0.25, 0.5 and 1 have exact binary forms; a chance such as 0.1
    // would need a tolerance.
    EXPECT_EQ(s.Miss(Source::Face), 0.25f);
    EXPECT_EQ(s.Miss(Source::Termometer), 1.0f);
    EXPECT_EQ(s.Miss(Source::Lungs), 0.5f);
    EXPECT_FALSE(s.watchesAds);
    EXPECT_FALSE(s.savesForTools);
    // The largest unsigned 64-bit value, 2^64 - 1: a detour through a double or a signed integer
    // would not preserve it.
    EXPECT_EQ(s.profileSeed, 18446744073709551615ULL);

    BotSettings again;
    ASSERT_TRUE(again.ApplyProfile(s.ProfileText(), error)) << error;
    EXPECT_EQ(again.ProfileText(), s.ProfileText());
    EXPECT_EQ(again.profileSeed, s.profileSeed);
}

TEST(BotSettingsTest, ABadItemIsNamedAndChangesNothing) {
    // The trickier rows: nan fails every ordered comparison, so a plain below-0 or above-1 test
    // misses it; 0.5x starts with a valid number; C's unsigned parsers wrap -1 instead of refusing
    // it.
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"miss.xray=2", "miss.xray expects a chance from 0 to 1, got '2'"},
        {"miss.face=-0.1", "miss.face expects a chance"},
        {"miss.lungs=nan", "miss.lungs expects a chance"},
        {"miss.lungs=0.5x", "miss.lungs expects a chance"},
        {"ads=yes", "ads expects 0 or 1, got 'yes'"},
        {"seed=-1", "seed expects a whole number"},
        {"miss.ears=0.1", "unknown key 'miss.ears'"},
        {"ads", "'ads' is not key=value"},
        {"saves=", "'saves=' is not key=value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BotSettings s;
        std::string error;
        // A good item before the bad one is not kept either.
        EXPECT_FALSE(s.ApplyProfile(std::string("miss.face=0.5,") + c.text, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // Comparing with a default profile's text shows that the leading miss.face=0.5 was dropped
        // too.
        EXPECT_EQ(s.ProfileText(), BotSettings{}.ProfileText());
    }
}

} // namespace
