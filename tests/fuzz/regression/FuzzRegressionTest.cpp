// Inputs that once broke a loader or are known to be nasty, fed to the same entry points as the fuzz
// targets (fuzz/FuzzEntries.h): each must be refused with a message or give a valid result. Also
// replays the committed seed corpora and the inputs the fuzzers found (tests/fuzz/cases/<target>/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/ServiceJson.h"
#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

// Feeds texts to the loaders by entry name and judges each outcome: whether the text was accepted
// and, if not, what the message says. Check() takes a written case through RunEntry(), which turns
// an escaping exception into a test failure, so one bad input does not end the loop. The syntax
// table goes to the entries in turn, the per-loader table to the entry named beside each case, and
// files on disk to the entry named by their folder. The overrides test calls the service settings
// directly. Either asks only that the entry returns without an exception.
enum class Expect { Either, Ok, Error };

// Filled by brace initialisation in the order name, text, expect, fragment, so the fields must
// keep this order; the last two may be left out, which asks only for an orderly return.
struct Case {
    const char* name;
    // A std::string with its own length, so a text can hold a NUL: the "NUL inside" case passes 9
    // to keep the bytes after it.
    std::string text;
    Expect expect = Expect::Either;
    // Looked at only for Expect::Error; with Ok or Either it has no effect.
    const char* fragment = ""; // in the error message, when one is expected
};

// Runs one entry, turning a broken promise or a stray exception into a test failure.
fuzz::Outcome RunEntry(const std::string& entry, const std::string& text, const std::string& label) {
    try {
        // at() throws std::out_of_range for a name with no entry, and the second handler reports
        // it, so a misspelt entry fails the test instead of being skipped.
        return fuzz::Entries().at(entry)(text);
    } catch (const fuzz::Violation& v) {
        ADD_FAILURE() << entry << " / " << label << ": " << v.what();
    } catch (const std::exception& e) {
        // The type name is printed as well, because what() alone often does not tell which
        // exception got out. ADD_FAILURE does not leave the function, so control goes on to the
        // fallback result.
        ADD_FAILURE() << entry << " / " << label << ": " << typeid(e).name() << " escaped: " << e.what();
    }
    // Not ok, so a case that expects Ok fails a second time in Check(), as does one whose fragment
    // is not in "(failed)"; an Either case is reported once.
    return {false, "(failed)"};
}

void Check(const std::string& entry, const Case& c) {
    fuzz::Outcome o = RunEntry(entry, c.text, c.name);
    if (c.expect == Expect::Ok) {
        EXPECT_TRUE(o.ok) << entry << " / " << c.name << ": " << o.message;
    }
    if (c.expect == Expect::Error) {
        EXPECT_FALSE(o.ok) << entry << " / " << c.name << " was accepted";
        // A search, not a comparison: a loader may put its own words in front, such as
        // "remote_config.json: malformed JSON at" before the position, and one fragment serves
        // them all.
        EXPECT_NE(o.message.find(c.fragment), std::string::npos)
            << entry << " / " << c.name << ": expected \"" << c.fragment << "\" in: " << o.message;
    }
}

// Nested(2, "[", "1", "]") gives "[[1]]", and depth 0 gives inner alone. The levels are depth plus
// whatever inner adds itself, so an inner of "{}" counts for one more.
std::string Nested(size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    for (size_t i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (size_t i = 0; i < depth; ++i)
        s += close;
    return s;
}

std::string ReadFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, line ends included, which matters for
    // inputs that are malformed on purpose. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Texts that every loader reads as JSON first: the parser's answer decides, whatever the file.
std::vector<Case> SyntaxCases() {
    // Columns count from 1. In {"a": NaN} six characters come before the N, hence column 7. With
    // 65 open brackets the last is the first one too deep, at column 65; under a key the object is
    // level 1 and its text takes 6 characters, so the 64th bracket is level 65 at column 70. The
    // 1,000 brackets inside a string add no depth, so what is refused there is the x after the
    // array.
    return {
        {"empty", "", Expect::Error, "line 1, column 1"},
        {"only whitespace", " \n\t ", Expect::Error, "line 2, column"},
        {"truncated object", "{\"a\": [1, 2", Expect::Error, "unexpected end of input"},
        {"truncated string", "{\"a\": \"abc", Expect::Error, "line 1"},
        {"trailing garbage", "{} {}", Expect::Error, "expected end of input"},
        {"comment", "// note\n{}", Expect::Error, "line 1, column 1"},
        {"NUL inside", std::string("{\"a\"\0: 1}", 9), Expect::Error, "line 1"},
        {"NaN literal", "{\"a\": NaN}", Expect::Error, "line 1, column 7"},
        {"Infinity literal", "[-Infinity]", Expect::Error, "line 1"},
        {"number beyond a double", "{\"a\": 1e400}", Expect::Error, "line 1, column 7: number overflow"},
        {"negative number beyond a double", "[\n -7e999999999]", Expect::Error,
         "line 2, column 2: number overflow"},
        {"invalid UTF-8", "{\"a\": \"\xff\xfe\"}", Expect::Error, "ill-formed UTF-8"},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", Expect::Error, "ill-formed UTF-8"},
        {"lone surrogate", "[\"\\ud800\"]", Expect::Error, "surrogate"},
        {"nested arrays beyond the limit", Nested(65, "[", "", "]"), Expect::Error,
         "line 1, column 65: nested deeper than 64 levels"},
        {"100,000 nested arrays", Nested(100000, "[", "", "]"), Expect::Error,
         "nested deeper than 64 levels"},
        {"100,000 nested objects", Nested(100000, "{\"a\":", "1", "}"), Expect::Error, "nested deeper"},
        {"100,000 unclosed brackets", std::string(100000, '['), Expect::Error, "nested deeper"},
        {"deep nesting under a key", "{\"k\": " + Nested(200000, "[", "", "]") + "}", Expect::Error,
         "line 1, column 70: nested deeper"},
        {"brackets inside a string", "[\"" + std::string(1000, '[') + "\"] x", Expect::Error,
         "expected end of input"},
    };
}

TEST(FuzzRegression, SyntaxFaultsAreRefusedWithTheirPositionByEveryLoader) {
    // Taken from the entry table itself, so a new entry gets the syntax cases without a change
    // here, and has to report positions in the same words.
    for (const auto& [entry, run] : fuzz::Entries()) {
        (void)run;
        for (const Case& c : SyntaxCases()) {
            if (entry == "sessions" && c.text.empty()) continue; // an empty stored history is no history
            // A stand-in's file bigger than any real one is refused before it is read.
            const bool standInFile = entry == "remote_config" || entry == "notifications";
            // 100,000 nested arrays are 200,000 bytes and take this branch, where the size message
            // replaces the syntax position; 65 nested arrays are 130 bytes and keep their own
            // expectation.
            if (standInFile && c.text.size() > engine::ServiceJson::MAX_BYTES) {
                Check(entry, {c.name, c.text, Expect::Error, "beyond the limit of 65536 bytes for this file"});
                continue;
            }
            Check(entry, c);
        }
    }
}

TEST(FuzzRegression, NestingWithinTheLimitStillReads) {
    Check("json", {"64 levels", Nested(64, "[", "", "]"), Expect::Ok});
    Check("json", {"63 levels of objects", Nested(63, "{\"a\":", "{}", "}"), Expect::Ok});
    // The outer object is a level too: 1 + 63 arrays is exactly the limit, and 1 + 64 is refused
    // at the 64th bracket, column 6 + 64 = 70.
    Check("remote_config", {"a nested value", "{\"k\": " + Nested(63, "[", "1", "]") + "}", Expect::Ok});
    Check("remote_config", {"a value too deep", "{\"k\": " + Nested(64, "[", "1", "]") + "}", Expect::Error,
                            "remote_config.json: malformed JSON at line 1, column 70: nested deeper"});
}

// Per loader: wrong types, duplicate keys, values at and beyond their limits, values that once broke
// what was done with the result.
TEST(FuzzRegression, EachLoaderRefusesBadValuesAndKeepsGoodOnes) {
    // The fields of one valid upgrade without its cost and closing brace. Cases add their own cost
    // after it, and repeat a field such as availableOnDay to override it, since the last of two
    // equal keys counts.
    const std::string entry =
        R"("name":"S","upgradeName":"S","unlocksNewFeature":true,"featureType":"EvacuationSlots","availableOnDay":1)";
    // A seat upgrade followed by one that enhances it, cut off right before enhancementAmount so
    // that each case supplies the amount and closes the brackets. 3.4e38 still fits a float and is
    // refused for the seats it would reach; 1e39 does not fit and is refused as a number; 0.999 is
    // accepted.
    const std::string seats = R"({"upgrades":[{)" + entry +
                              R"(,"cost":0},{"name":"E","upgradeName":"E",)"
                              R"("enhancesExisting":true,"targetFeatureType":"EvacuationSlots",)"
                              R"("enhancementType":"EvacSlotsEnhancement","availableOnDay":1,"cost":1,)";
    // Not JSON until sceneWith() has put an array in place of SPAWN. The rest is within the rules,
    // so a refusal comes from the value put in.
    const std::string scene =
        R"({"seatViews":6,"client":{"moveSpeed":2.0,"rotateSpeed":720.0},"rewards":{"survivorSaved":20,)"
        R"("survivorKilled":10,"infectedPassed":25,"infectedKilled":15,"watchAd":30},"points":{"spawn":SPAWN,)"
        R"("walking":[[-10,0,5]],"waiting":[-3,0,4],"checkpoint":[0,0,2.4],"kill":[[-1.5,0,4.5]],)"
        R"("exit":[[2.4,0,3.2]]},"gate":[1.6,0,3.2]})";
    // Works on a copy, so the cases do not affect one another. [-100,0,100] with speed 0.1 sits
    // exactly on the limits and is accepted; [1e30,0,5] is past the 100 metres, and 1e-30 is below
    // the least speed.
    const auto sceneWith = [&](const std::string& spawn, const std::string& speed) {
        std::string text = scene;
        text.replace(text.find("SPAWN"), 5, spawn);
        // Replaces the first "2.0", which is moveSpeed because client comes before points in the
        // text. A "2.0" placed earlier in the scene would be changed instead; rotateSpeed's 720.0
        // does not match.
        text.replace(text.find("2.0"), 3, speed);
        return text;
    };
    // 200,000 records of 59 characters and a comma, about 12 MB in all, enough to make a cost that
    // grows with the square of the count plain to see. The first record takes no comma, as JSON
    // allows none after the bracket.
    std::string manySessions = "[";
    for (int i = 0; i < 200000; ++i)
        manySessions += std::string(i ? "," : "") + R"({"Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"})";
    manySessions += "]";
    std::string manyUpgrades = R"({"upgrades":[)";
    // Runs to MAX_UPGRADES inclusive, one entry more than are played: with the 256 of the expected
    // message, U0 to U256 make 257. The names all differ, so the entries do not clash with one
    // another.
    for (size_t i = 0; i <= MAX_UPGRADES; ++i)
        manyUpgrades += std::string(i ? "," : "") + R"({"name":"U)" + std::to_string(i) + R"(","upgradeName":"U)" +
                        std::to_string(i) + R"(","unlocksNewFeature":true,"featureType":"XRayVision","availableOnDay":1,"cost":1})";
    manyUpgrades += "]}";
    // Each pair names the entry and holds its case. Several values sit one step past a limit:
    // 2147483648 is one above the largest int, 4294967296 one above the largest 32-bit unsigned. A
    // duplicated key shows which value wins: cost 1 then -1 is refused as negative. 1900 is
    // divisible by 100 but not by 400, so it has no 29 February. {"nextId": takes 10 characters,
    // which puts the number at column 11, and 70,000 x's with 8 characters around them make the
    // 70008 bytes in the message.
    const std::vector<std::pair<std::string, Case>> cases = {
        {"json",
         {"every kind of value", R"({"a":[1,-2,3.5,1e308,18446744073709551615,true,null,"#ffffff",[1,2,3]]})",
          Expect::Ok}},
        {"json", {"duplicate keys", R"({"name":"a","name":"b"})", Expect::Ok}},
        {"json", {"a BOM", "\xEF\xBB\xBF{}", Expect::Ok}},

        {"upgrades",
         {"a duplicate key keeps the last value", R"({"upgrades":[{)" + entry + R"(,"cost":1,"cost":-1}]})",
          Expect::Error, "/upgrades/0/cost: must not be negative"}},
        {"upgrades",
         {"a day beyond 32 bits", R"({"upgrades":[{)" + entry + R"(,"cost":0,"availableOnDay":2147483648}]})",
          Expect::Error, "out of the 32-bit range"}},
        {"upgrades",
         {"a cost of the largest unsigned",
          R"({"upgrades":[{)" + entry + R"(,"cost":18446744073709551614}]})", Expect::Error,
          "/upgrades/0/cost: integer 18446744073709551614 is out of the 32-bit range"}},
        {"upgrades",
         {"a cost as text", R"({"upgrades":[{)" + entry + R"(,"cost":"0"}]})", Expect::Error,
          "expected an integer, found a string"}},
        {"upgrades",
         {"seats at the largest float", seats + R"("enhancementAmount":3.4e38}]})", Expect::Error,
          "seat upgrades reach"}},
        {"upgrades",
         {"seats beyond a float", seats + R"("enhancementAmount":1e39}]})", Expect::Error,
          "number is out of range"}},
        {"upgrades", {"a fraction of a seat", seats + R"("enhancementAmount":0.999}]})", Expect::Ok}},
        {"upgrades",
         {"an upgrade list that is an object", R"({"upgrades":{}})", Expect::Error,
          "/upgrades: expected an array"}},
        // Content the checks once let through though it cannot be played.
        {"upgrades", {"an empty catalogue", R"({"upgrades":[]})", Expect::Error, "/upgrades: the catalogue is empty"}},
        {"upgrades", {"more entries than are played", manyUpgrades, Expect::Error, "entries; at most 256 are played"}},

        {"scene",
         {"seat views as a huge float", R"({"seatViews":1e300})", Expect::Error,
          "/seatViews: expected an integer, found a number"}},
        {"scene",
         {"seat views as a huge integer", R"({"seatViews":18446744073709551615})", Expect::Error,
          "out of the 32-bit range"}},
        {"scene", {"a scene within its limits", sceneWith("[-100,0,100]", "0.1"), Expect::Ok}},
        {"scene",
         {"a spawn point no client ever walks back from", sceneWith("[1e30,0,5]", "2.0"), Expect::Error,
          "/points/spawn: every coordinate must be from -100 to 100 metres"}},
        {"scene",
         {"clients that never arrive", sceneWith("[-14,0,5]", "1e-30"), Expect::Error,
          "/client/moveSpeed: must be from 0.1 to 50 metres a second"}},
        {"scene",
         {"a point with four numbers",
          R"({"seatViews":6,"client":{},"rewards":{"survivorSaved":1,"survivorKilled":1,"infectedPassed":1,)"
          R"("infectedKilled":1,"watchAd":1},"points":{"spawn":[1,2,3,4]}})",
          Expect::Error, "/points/spawn: expected [x, y, z]"}},

        {"health",
         {"a chance as text", R"({"infectChance":"0.5","symptoms":[]})", Expect::Error,
          "/infectChance: expected a number, found a string"}},
        {"health",
         {"every client infected: no seat ever fills", R"({"infectChance":1,"symptoms":[]})", Expect::Error,
          "/infectChance: must be from 0 to 0.9"}},
        {"health",
         {"a colour of two numbers",
          R"({"infectChance":0.5,"symptoms":[{"symptom":"red_skin","name":"r","skinColor":[1,2]}]})",
          Expect::Error, "skinColor: expected a colour"}},

        {"localization",
         {"terms that are not objects", R"({"terms":[1]})", Expect::Error, "/terms/0: expected an object"}},
        {"localization", {"no terms", R"({"terms":[]})", Expect::Error, "/terms: no terms"}},
        {"localization",
         {"Cyrillic and escapes", R"({"terms":[{"key":"k","en":"\u00e9\ud83d\ude00","ru":"Взять"}]})",
          Expect::Ok}},

        {"textures",
         {"a seed beyond 32 bits", R"({"textures":[{"name":"a","kind":"solid","seed":4294967296}]})",
          Expect::Error, "/textures/0/seed: integer 4294967296 is out of the 32-bit range"}},
        // An unsigned value above the signed 64-bit range once read back negative: this seed as -1.
        {"textures",
         {"a seed of the largest unsigned",
          R"({"textures":[{"name":"a","kind":"solid","seed":18446744073709551615}]})", Expect::Error,
          "/textures/0/seed: integer 18446744073709551615 is out of the 32-bit range"}},
        {"textures",
         {"the largest recipe",
          R"({"textures":[{"name":"a","kind":"spots","size":2048,"count":1000,"radius":1}]})", Expect::Ok}},
        {"textures",
         {"a negative seed", R"({"textures":[{"name":"a","kind":"lungs","seed":-1}]})", Expect::Ok}},

        // These two once gave a clip of NaN samples: the sweep and the vibrato went unchecked.
        {"sounds",
         {"a vibrato at the largest float",
          R"({"sounds":[{"name":"x","frequency":440,"duration":0.1,"vibrato":3e38}]})", Expect::Error,
          "/sounds/0/vibrato: must be from 0 to below 20000 Hz"}},
        {"sounds",
         {"a sweep to the largest float",
          R"({"sounds":[{"name":"x","kind":"chirp","frequency":440,"endFrequency":3.4e38,"duration":0.25}]})",
          Expect::Error, "/sounds/0/endFrequency: must be from 0 to below 20000 Hz"}},
        {"sounds",
         {"a negative vibrato", R"({"sounds":[{"name":"x","duration":0.1,"vibrato":-1}]})", Expect::Error,
          "vibrato"}},
        {"sounds",
         {"a sweep down to 0 Hz",
          R"({"sounds":[{"name":"x","kind":"chirp","frequency":440,"endFrequency":0,"duration":0.2}]})",
          Expect::Ok}},

        {"sessions",
         {"the first and last representable times",
          R"([{"Start":"01.01.0001 00:00:00","End":"31.12.9999 23:59:59"}])", Expect::Ok}},
        {"sessions",
         {"29 February of a year that is not leap",
          R"([{"Start":"29.02.1900 10:00:00","End":"29.02.1900 11:00:00"}])", Expect::Error,
          "/0/Start: \"29.02.1900 10:00:00\" is not a date-time"}},
        {"sessions",
         {"hour 24", R"([{"Start":"05.03.2024 24:00:00","End":"05.03.2024 23:00:00"}])", Expect::Error,
          "/0/Start"}},
        {"sessions",
         {"full-width digits", R"([{"Start":"０5.03.2024 18:02:11","End":"05.03.2024 18:40:53"}])",
          Expect::Error, "/0/Start"}},
        {"sessions",
         {"a time as a number", R"([{"Start":1709661731,"End":"05.03.2024 18:40:53"}])", Expect::Error,
          "/0/Start: expected a string, found an integer"}},
        {"sessions",
         {"an object instead of the list", R"({"Start":"05.03.2024 18:02:11"})", Expect::Error,
          "preference \"Sessions\": /: expected an array"}},
        // Once read one by one and cut one at a time: a day took seconds, a sanitized run never ended.
        {"sessions", {"200,000 stored sessions are cut to the last ten", manySessions, Expect::Ok}},
        {"sessions",
         {"a duplicate key keeps the last value",
          R"([{"Start":"bad","Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"}])", Expect::Ok}},

        {"remote_config",
         {"values of every kind",
          R"({"a":1e308,"b":-9223372036854775808,"c":18446744073709551615,"d":"nan","e":"-inf","f":[1,{"g":true}]})",
          Expect::Ok}},
        {"remote_config",
         {"a null value", R"({"rate_us_state":null})", Expect::Error, "null is not a value"}},
        {"remote_config", {"a list", "[1]", Expect::Error, "must hold a JSON object"}},
        // A big file was once read key by key in quadratic time: 57 MB took minutes.
        {"remote_config",
         {"a file bigger than any server's answer", R"({"a":")" + std::string(70000, 'x') + R"("})", Expect::Error,
          "70008 bytes, beyond the limit of 65536 bytes for this file"}},

        {"service_settings", {"the seed at its largest", R"({"seed":18446744073709551615})", Expect::Ok}},
        {"service_settings",
         {"a negative seed", R"({"seed":-1})", Expect::Error, "seed: must be a whole number"}},
        {"service_settings", {"the longest latency", R"({"ads":{"latencySeconds":60}})", Expect::Ok}},
        // A latency no service has would keep the loading screen up for ever.
        {"service_settings",
         {"a latency at the largest double", R"({"ads":{"latencySeconds":1.7976931348623157e308}})",
          Expect::Error, "ads.latencySeconds: must be a number from 0 to 60"}},
        {"service_settings",
         {"a rate as text", R"({"ads":{"fillRate":"0.5"}})", Expect::Error,
          "ads.fillRate: must be a number from 0 to 1, got \"0.5\""}},
        {"service_settings",
         {"a section that is a list", R"({"cloud":[]})", Expect::Error, "cloud: must be an object"}},
        {"service_settings",
         {"the close button after the end", R"({"ads":{"overlaySeconds":1,"closableAfterSeconds":5}})",
          Expect::Error, "closableAfterSeconds"}},
        {"service_settings", {"an override of nan", "ads.fillRate=nan", Expect::Error, "malformed JSON"}},
        {"service_settings",
         {"an override of a huge seed", "seed=99999999999999999999", Expect::Error, "malformed JSON"}},

        // The largest int as an id once overflowed the counter (undefined behaviour, then an id of
        // INT_MIN); the counter now starts again at 1 and steps over ids in use.
        {"notifications",
         {"an id of the largest int",
          R"({"nextId":5,"pending":[{"id":2147483647,"title":"a","text":"b","channel":"c","fireTime":"2030-01-01T00:00:00Z"},)"
          R"({"id":1,"title":"a","text":"b","channel":"c","fireTime":"2030-01-01T00:00:00Z"}]})",
          Expect::Ok}},
        {"notifications", {"a counter at the largest int", R"({"nextId":2147483647})", Expect::Ok}},
        {"notifications",
         {"an id beyond an int",
          R"({"pending":[{"id":2147483648,"title":"a","text":"b","channel":"c","fireTime":"2030-01-01T00:00:00Z"}]})",
          Expect::Error, "pending[0].id: must be a whole number, 1 or more"}},
        {"notifications",
         {"an offset of 24 hours",
          R"({"pending":[{"id":1,"title":"a","text":"b","channel":"c","fireTime":"2030-01-01T00:00:00+24:00"}]})",
          Expect::Error, "pending[0].fireTime"}},
        {"notifications",
         {"a number beyond a double", R"({"nextId":444444e444})", Expect::Error,
          "line 1, column 11: number overflow"}},
    };
    for (const auto& [name, c] : cases)
        Check(name, c);
}

TEST(FuzzRegression, OverridesOutsideTheirRulesChangeNothing) {
    // Bad numbers (nan, 1e999), spellings that are not taken (0x1p-2, a leading space), missing
    // parts ("=", "ads.fillRate") and values past a limit (100000 seconds of ads latency, where 60
    // is the most).
    for (const char* keyValue :
         {"ads.fillRate=nan", "ads.fillRate=inf", "ads.fillRate=1e999", "ads.fillRate=0x1p-2",
          "ads.fillRate=", "seed=99999999999999999999", "seed=-1", "seed= 1", "=", "ads.fillRate",
          "ads.overlaySeconds=1", "ads.consent=Granted", "ads.=1", "ads.latencySeconds=100000",
          "cloud.latencySeconds=61", "review.dialogSeconds=1e9"}) {
        engine::ServiceSettings s;
        std::string error;
        EXPECT_FALSE(s.ApplyOverrides({keyValue}, error)) << keyValue;
        EXPECT_NE(error.find("--service"), std::string::npos) << keyValue << ": " << error;
        // Compared as whole documents with fresh defaults, so sections other than the one named
        // must be untouched too, and a value written before the refusal would show up.
        EXPECT_EQ(s.ToJson(), engine::ServiceSettings().ToJson()) << keyValue;
    }
}

// Every committed seed and every input a fuzzer found, through its target's entry. Seeds named
// "valid..." must also be accepted, so the corpora keep starting from real documents.
TEST(FuzzRegression, SeedCorporaAndFoundCasesReplayCleanly) {
    const fs::path root(TOLLVANE_SOURCE_DIR);
    size_t files = 0;
    for (const fs::path& folder : {root / "fuzz" / "corpus", root / "tests" / "fuzz" / "cases"}) {
        // Fatal, because directory_iterator throws on a folder that does not exist.
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& target : fs::directory_iterator(folder)) {
            const std::string entry = target.path().filename().string();
            // Each child must bear an entry's name. Stopping here gives one clear message, where
            // RunEntry() would report an out_of_range for each file in the folder.
            ASSERT_TRUE(fuzz::Entries().count(entry)) << "no entry for the folder " << target.path();
            for (const auto& file : fs::directory_iterator(target.path())) {
                const std::string name = file.path().filename().string();
                fuzz::Outcome o = RunEntry(entry, ReadFile(file.path()), file.path().string());
                // rfind with start 0 can match only at the beginning, so "valid_a" has to be
                // accepted while "invalid_a" may go either way.
                if (name.rfind("valid", 0) == 0) {
                    EXPECT_TRUE(o.ok) << file.path() << ": " << o.message;
                }
                ++files;
            }
        }
    }
    // Keeps the test from passing on empty folders, where the loops would check nothing. The count
    // is a total over both roots, not one per entry.
    EXPECT_GE(files, fuzz::Entries().size());
}

} // namespace
