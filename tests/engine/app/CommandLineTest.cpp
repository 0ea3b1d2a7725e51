// The option parser of the executables: good command lines, bad ones and their messages, help text.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/CommandLine.h"

using namespace engine;

namespace {

// Builds a fresh parser with one or more options of each kind, so no case sees the values of
// another. "autoplay" is declared without dashes on purpose, to show that both spellings name the
// same option. --seed has a default but no range and --frames has both, which decides the wording
// of their errors.
CommandLine Sample() {
    CommandLine cl("tollvane", "The checkpoint game.");
    cl.AddFlag("--mobile", "behave as the phone build");
    cl.AddFlag("autoplay", "let the bot play");
    cl.AddText("--data-dir", "DIR", "folder for saved data");
    cl.AddInteger("--frames", "N", "stop after N frames", 0, 0, 1000000);
    cl.AddInteger("--seed", "N", "random seed", 7);
    cl.AddNumber("--scale", "S", "time scale", 1.0, 0, 10);
    cl.AddChoice("--backend", "NAME", {"null", "sdl", "offscreen"}, "platform backend", "sdl");
    return cl;
}

TEST(CommandLineParse, GoodCommandLinesGiveTheirValues) {
    // Every field after args is the full expected state, so each case also checks that the options
    // it does not mention keep their defaults: 0, 7, 1.0 and "sdl".
    struct Case {
        std::vector<std::string> args;
        bool mobile, autoplay;
        std::string dataDir;
        long long frames, seed;
        double scale;
        std::string backend;
    };
    // A value may follow as the next argument or after "=". Only the first "=" splits, so
    // "--data-dir=a=b" gives "a=b". "-3" after --seed is taken as its value although it starts
    // with a dash. The upper bound 1000000 is itself allowed.
    const std::vector<Case> cases = {
        {{}, false, false, "", 0, 7, 1.0, "sdl"},
        {{"--mobile"}, true, false, "", 0, 7, 1.0, "sdl"},
        {{"--autoplay", "--frames", "600"}, false, true, "", 600, 7, 1.0, "sdl"},
        {{"--frames=600", "--seed=-3"}, false, false, "", 600, -3, 1.0, "sdl"},
        {{"--seed", "-3"}, false, false, "", 0, -3, 1.0, "sdl"},
        {{"--data-dir", "/tmp/x y", "--mobile"}, true, false, "/tmp/x y", 0, 7, 1.0, "sdl"},
        {{"--data-dir=a=b"}, false, false, "a=b", 0, 7, 1.0, "sdl"},
        {{"--scale", "0.5", "--backend", "null"}, false, false, "", 0, 7, 0.5, "null"},
        {{"--scale=2e0"}, false, false, "", 0, 7, 2.0, "sdl"},
        {{"--frames", "1", "--frames", "2"}, false, false, "", 2, 7, 1.0, "sdl"}, // the last one wins
        {{"--frames", "1000000"}, false, false, "", 1000000, 7, 1.0, "sdl"},
    };
    for (const Case& c : cases) {
        CommandLine cl = Sample();
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        // A failed parse ends the test here, because the getters would then return defaults and
        // bury the real error under mismatches.
        ASSERT_TRUE(cl.Parse(c.args)) << line << ": " << cl.Error();
        EXPECT_FALSE(cl.HelpRequested()) << line;
        EXPECT_EQ(cl.GetFlag("--mobile"), c.mobile) << line;
        // The getters accept a name with or without dashes, however it was declared.
        EXPECT_EQ(cl.GetFlag("autoplay"), c.autoplay) << line;
        EXPECT_EQ(cl.GetText("data-dir"), c.dataDir) << line;
        EXPECT_EQ(cl.GetInteger("--frames"), c.frames) << line;
        EXPECT_EQ(cl.GetInteger("--seed"), c.seed) << line;
        EXPECT_DOUBLE_EQ(cl.GetNumber("--scale"), c.scale) << line;
        EXPECT_EQ(cl.GetText("--backend"), c.backend) << line;
    }
}

TEST(CommandLineParse, BadCommandLinesNameTheOptionAndTheValue) {
    // The error is compared whole, so a change to the wording of a message has to be made here as
    // well.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // For "--foo=3" only the part before "=" is named. A lone "-" is an argument, while "-m" is an
    // option. "--frames -1" takes -1 as the value and then fails the range, but "--data-dir
    // --mobile" counts as a missing value. "nan" needs care because it compares false with both
    // bounds, so a plain below-or-above test would let it in. In the last case parsing stops at
    // --bogus and the later bad "x" is not reported.
    const std::vector<Case> cases = {
        {{"--foo"}, "unknown option '--foo'; see --help"},
        {{"--foo=3"}, "unknown option '--foo'; see --help"},
        {{"--mobile", "--Mobile"}, "unknown option '--Mobile'; see --help"},
        {{"-m"}, "unknown option '-m'; see --help"},
        {{"level1"}, "unexpected argument 'level1'; see --help"},
        {{"-"}, "unexpected argument '-'; see --help"},
        {{"--mobile=yes"}, "option '--mobile' takes no value, got 'yes'"},
        {{"--frames"}, "option '--frames' needs a value (N); see --help"},
        {{"--frames="}, "option '--frames' needs a value (N); see --help"},
        {{"--data-dir", "--mobile"}, "option '--data-dir' needs a value (DIR); see --help"},
        {{"--frames", "lots"}, "option '--frames' expects a whole number from 0 to 1000000, got 'lots'"},
        {{"--frames", "12x"}, "option '--frames' expects a whole number from 0 to 1000000, got '12x'"},
        {{"--frames", "-1"}, "option '--frames' expects a whole number from 0 to 1000000, got '-1'"},
        {{"--frames", "1000001"},
         "option '--frames' expects a whole number from 0 to 1000000, got '1000001'"},
        {{"--seed", "99999999999999999999"},
         "option '--seed' expects a whole number, got '99999999999999999999'"},
        {{"--seed", "1.5"}, "option '--seed' expects a whole number, got '1.5'"},
        {{"--scale", "fast"}, "option '--scale' expects a number from 0 to 10, got 'fast'"},
        {{"--scale", "0,5"}, "option '--scale' expects a number from 0 to 10, got '0,5'"},
        {{"--scale", "nan"}, "option '--scale' expects a number from 0 to 10, got 'nan'"},
        {{"--scale", "11"}, "option '--scale' expects a number from 0 to 10, got '11'"},
        {{"--backend", "vulkan"}, "option '--backend' expects one of null, sdl, offscreen, got 'vulkan'"},
        {{"--frames", "5", "--bogus", "--frames", "x"}, "unknown option '--bogus'; see --help"},
    };
    for (const Case& c : cases) {
        CommandLine cl = Sample();
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_FALSE(cl.Parse(c.args)) << line;
        EXPECT_EQ(cl.Error(), c.error) << line;
    }
}

// The first parse stores 9 and true, so the checks after the failed one show that it falls back to
// the declared defaults, not to the values of the last good line.
TEST(CommandLineParse, AFailedParseLeavesTheDefaultsAndTheNextParseStartsClean) {
    CommandLine cl = Sample();
    ASSERT_TRUE(cl.Parse({"--frames", "9", "--mobile"}));
    EXPECT_FALSE(cl.Parse({"--frames", "x"}));
    EXPECT_EQ(cl.GetInteger("--frames"), 0);
    EXPECT_FALSE(cl.GetFlag("--mobile"));
    ASSERT_TRUE(cl.Parse({}));
    EXPECT_EQ(cl.Error(), "");
    // Given tells an option that was on the line from one that only has its default; it too is
    // cleared by a new parse.
    EXPECT_FALSE(cl.Given("--frames"));
}

TEST(CommandLineParse, ArgvSkipsTheProgramName) {
    CommandLine cl = Sample();
    const char* argv[] = {"/usr/bin/tollvane", "--frames", "3"};
    // The count includes the program name. Were that not skipped, "/usr/bin/tollvane" would be
    // refused as an unexpected argument.
    ASSERT_TRUE(cl.Parse(3, argv));
    EXPECT_TRUE(cl.Given("frames"));
    EXPECT_EQ(cl.GetInteger("frames"), 3);
}

TEST(CommandLineHelp, HelpWinsAndListsEveryOptionWithItsDefault) {
    for (const char* help : {"--help", "-h"}) {
        CommandLine cl = Sample();
        // The unknown option comes first and would fail on its own, yet the parse succeeds: a
        // request for help anywhere on the line outranks errors.
        EXPECT_TRUE(cl.Parse({"--bogus", help})) << help;
        EXPECT_TRUE(cl.HelpRequested()) << help;
    }
    std::string text = Sample().HelpText();
    // Searching backwards from position 0 can only match at the very start, so this checks what
    // the text begins with.
    EXPECT_EQ(text.rfind("Usage: tollvane [options]\nThe checkpoint game.\n", 0), 0u) << text;
    // The descriptions line up two spaces after the longest entry: "--data-dir DIR" and "--backend
    // NAME" are 14 characters, so "--mobile" is padded from 8 to 16. An option without a default,
    // such as --data-dir, and a flag show no "(default: ...)".
    for (const char* line :
         {"  -h, --help      ", "  --mobile        behave as the phone build\n",
          "  --data-dir DIR  folder for saved data\n", "  --frames N      stop after N frames (default: 0)\n",
          "  --backend NAME  platform backend; one of null, sdl, offscreen (default: sdl)\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "missing [" << line << "] in\n" << text;
}

// Mistakes in the declarations or in the names asked for throw, unlike bad user input, which makes
// Parse return false with a message.
TEST(CommandLineDeclarations, MistakesInTheProgramThrow) {
    CommandLine cl = Sample();
    EXPECT_THROW(cl.AddFlag("--mobile", "again"), std::logic_error);
    // Dashes are not part of the name's identity, so this is the same duplicate as the line above.
    EXPECT_THROW(cl.AddFlag("mobile", "again, without dashes"), std::logic_error);
    EXPECT_THROW(cl.AddFlag("--help", "built in"), std::logic_error);
    // An "=" in a name could not be told from the "--name=value" form.
    EXPECT_THROW(cl.AddFlag("--a=b", "bad name"), std::logic_error);
    EXPECT_THROW(cl.AddFlag("", "no name"), std::logic_error);
    EXPECT_THROW(cl.GetFlag("--nope"), std::logic_error);
    // The option exists but is of another kind; the getters do not convert, not even from a number
    // to an integer below.
    EXPECT_THROW(cl.GetFlag("--frames"), std::logic_error);
    EXPECT_THROW(cl.GetText("--mobile"), std::logic_error);
    EXPECT_THROW(cl.GetInteger("--scale"), std::logic_error);
}

TEST(AppOptionsLine, EngineOptionsReadIntoBackendAndApplicationSettings) {
    CommandLine cl("tollvane");
    // Declare has to come before Parse, which would otherwise refuse these options as unknown, and
    // Read takes its values from the parser afterwards.
    AppOptions::Declare(cl);
    ASSERT_TRUE(cl.Parse({"--mobile", "--screen", "1080x2340", "--orientation", "portrait", "--safe-area",
                          "0,80,1080,2180", "--dpi", "420", "--frames", "90", "--data-dir", "/tmp/tv"}))
        << cl.Error();
    AppOptions o = AppOptions::Read(cl);
    EXPECT_TRUE(o.mobile);
    EXPECT_EQ(o.dataDir, "/tmp/tv");
    EXPECT_EQ(o.backend.width, 1080);
    EXPECT_EQ(o.backend.height, 2340);
    EXPECT_EQ(o.backend.orientation, ScreenOrientation::Portrait);
    EXPECT_EQ(o.backend.safeArea, Rect(0, 80, 1080, 2180));
    EXPECT_FLOAT_EQ(o.backend.dpi, 420);
    EXPECT_EQ(o.frames, 90);

    // The same parser is used again with an empty line, so these are the defaults and also proof
    // that nothing of the phone setup above is left.
    ASSERT_TRUE(cl.Parse({}));
    AppOptions d = AppOptions::Read(cl);
    EXPECT_FALSE(d.mobile);
    EXPECT_EQ(d.dataDir, "");
    EXPECT_EQ(d.backend.width, 1280);
    EXPECT_EQ(d.backend.height, 720);
    EXPECT_EQ(d.backend.orientation, ScreenOrientation::LandscapeLeft);
    // With no --safe-area the rectangle stays empty; it is not filled in from the screen size
    // here.
    EXPECT_EQ(d.backend.safeArea, Rect());
    EXPECT_EQ(d.frames, 0);
}

TEST(AppOptionsLine, BadEngineOptionValuesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // "0x720" has the right form, but its first side, 0, is below 240. "0,0,100,0" has its four
    // numbers and is still refused for the zero at the end, and a trailing comma is not ignored.
    // --frames has only a lower bound here, hence "at least 0" where the sample parser says "from
    // 0 to 1000000".
    const std::vector<Case> cases = {
        {{"--screen", "1280"},
         "option '--screen' expects a size like 1280x720, each side from 240 to 16384, got '1280'"},
        {{"--screen", "0x720"},
         "option '--screen' expects a size like 1280x720, each side from 240 to 16384, got '0x720'"},
        {{"--screen", "1280x720x3"},
         "option '--screen' expects a size like 1280x720, each side from 240 to 16384, got '1280x720x3'"},
        {{"--safe-area", "0,0,100"},
         "option '--safe-area' expects a rectangle like 0,0,1280,680, got '0,0,100'"},
        {{"--safe-area", "0,0,100,0"},
         "option '--safe-area' expects a rectangle like 0,0,1280,680, got '0,0,100,0'"},
        {{"--safe-area", "0,0,1,1,"},
         "option '--safe-area' expects a rectangle like 0,0,1280,680, got '0,0,1,1,'"},
        {{"--orientation", "sideways"},
         "option '--orientation' expects one of portrait, portrait-upside-down, landscape-left, "
         "landscape-right, "
         "got 'sideways'"},
        {{"--dpi", "0"}, "option '--dpi' expects a number from 1 to 10000, got '0'"},
        {{"--frames", "-5"}, "option '--frames' expects a whole number of at least 0, got '-5'"},
    };
    for (const Case& c : cases) {
        CommandLine cl("tollvane");
        AppOptions::Declare(cl);
        // Read is not called: sizes and rectangles are already checked while parsing, so a bad one
        // is reported like any other bad value.
        EXPECT_FALSE(cl.Parse(c.args)) << c.args[0];
        EXPECT_EQ(cl.Error(), c.error);
    }
}

} // namespace
