// Layer masks and the layer name table: lookups both ways, masks from names, refused names, reset.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/physics/LayerMask.h"

using namespace engine;

namespace {

// Failed lookups are told by value: an unknown name gives -1, since 0 is a real layer, and a layer
// without a name gives the empty string.
TEST(LayerMask, LayerZeroIsDefaultAndOtherLayersStartUnnamed) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::LayerToName(5), "");
    EXPECT_EQ(LayerMask::NameToLayer("Clients"), -1);
    // Unnamed layers read back as "", yet looking up "" must not find the first of them.
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // 32 is one past the last layer, so both ends of the range 0 to 31 are probed.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
}

TEST(LayerMask, RegisteredNamesBuildMasks) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Clients"));
    ASSERT_TRUE(LayerMask::SetLayerName(31, "Tools"));
    EXPECT_EQ(LayerMask::NameToLayer("Clients"), 8);
    EXPECT_EQ(LayerMask::LayerToName(31), "Tools");
    // Layer n is bit n, so layer 8 gives 256, and adding layer 0 gives 257 whatever the order of
    // the names.
    EXPECT_EQ(LayerMask::GetMask("Clients"), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask("Clients", "Default"), (1 << 8) | 1);
    EXPECT_EQ(LayerMask::GetMask({"Default", "Clients"}), (1 << 8) | 1);
    LayerMask tools = LayerMask::GetMask(std::string("Tools"));
    EXPECT_TRUE(tools.Contains(31));
    // Layer 31 takes the top bit of a 32-bit mask. Its neighbour 30 must stay clear.
    EXPECT_FALSE(tools.Contains(30));
    EXPECT_EQ(tools, LayerMask::Of(31));
}

TEST(LayerMask, AnUnknownNameAddsNothingAndIsLogged) {
    LogCapture log;
    LayerMask::SetLayerName(8, "Clients");
    // The second name is misspelt on purpose. The known name still contributes its bit.
    EXPECT_EQ(LayerMask::GetMask("Clients", "Clinets"), 1 << 8);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Clinets'"));
}

TEST(LayerMask, BadNamesAreRefusedAndLeaveTheTableAlone) {
    LogCapture log;
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Clients"));
    struct Bad {
        int layer;
        const char* name;
        const char* logged;
    };
    const Bad cases[] = {{32, "Far", "layer 32"},
                         {-1, "Neg", "layer -1"},
                         {9, "", "empty name"},
                         {9, "Clients", "already names layer 8"}};
    // One capture serves the whole loop, so each row looks for text that belongs to its own
    // refusal.
    for (const Bad& b : cases) {
        EXPECT_FALSE(LayerMask::SetLayerName(b.layer, b.name)) << b.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.logged)) << b.logged;
    }
    // The refused duplicate must neither move the name to layer 9 nor remove it from layer 8.
    EXPECT_EQ(LayerMask::NameToLayer("Clients"), 8);
    EXPECT_EQ(LayerMask::LayerToName(9), "");
    // Renaming a layer frees its old name for another.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Bodies"));
    EXPECT_EQ(LayerMask::NameToLayer("Clients"), -1);
    EXPECT_TRUE(LayerMask::SetLayerName(9, "Clients"));
}

TEST(LayerMask, MembershipCoversAllThirtyTwoLayersAndNothingElse) {
    LayerMask all = LayerMask::EVERYTHING;
    LayerMask none = LayerMask::NOTHING;
    for (int layer = 0; layer < 32; ++layer) {
        EXPECT_TRUE(all.Contains(layer));
        EXPECT_FALSE(none.Contains(layer));
        EXPECT_TRUE(LayerMask::Of(layer).Contains(layer));
        // The remainder wraps the neighbour of layer 31 round to 0, keeping it a valid layer.
        EXPECT_FALSE(LayerMask::Of(layer).Contains((layer + 1) % 32));
    }
    EXPECT_FALSE(all.Contains(32));
    EXPECT_FALSE(all.Contains(-1));
    // A shift count wrapped at 32 would turn 40 into layer 8, so the result has to be empty
    // instead.
    EXPECT_EQ(LayerMask::Of(40), LayerMask::NOTHING);
}

TEST(LayerMask, ResetForgetsRegisteredNames) {
    LayerMask::SetLayerName(8, "Clients");
    // Layer 0 is renamed too, so the reset must restore "Default" as well as drop the added names.
    LayerMask::SetLayerName(0, "Ground");
    StaticRegistry::ResetAll();
    EXPECT_EQ(LayerMask::NameToLayer("Clients"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

} // namespace
