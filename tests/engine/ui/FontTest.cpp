// A font face from its file (kept whole: stb_truetype reads the glyphs out of it); a
// file that is missing, empty, no font or a folder says which and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ui/Font.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(FontTest, AFaceLoadsFromItsFileAndABadFileIsNamedWithItsFault) {
    const std::string regular = std::string(FontLibrary::DEFAULT_FOLDER) + "/DejaVuSans.ttf";
    if (!std::filesystem::exists(regular)) GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core)";
    std::string error;
    std::unique_ptr<Font> face = Font::Load(regular, error);
    ASSERT_TRUE(face) << error;
    EXPECT_GT(face->Metrics(20).ascent, 0);

    testsupport::TempDir dir("tollvane-font");
    std::ofstream(dir.Dir() / "empty.ttf").close();
    std::ofstream(dir.Dir() / "words.ttf") << "not a font at all";
    struct Case {
        std::filesystem::path file;
        const char* fault;
    } cases[] = {{dir.Dir() / "missing.ttf", "cannot open font file"},
                 {dir.Dir() / "empty.ttf", "is not a TrueType font"},
                 {dir.Dir() / "words.ttf", "is not a TrueType font"},
                 {dir.Dir(), "font file"}};
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(Font::Load(c.file.string(), error)) << c.file;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.file << ": " << error;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    }
}

} // namespace
