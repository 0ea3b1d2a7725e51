// Test entry: every test starts with the class-wide state of engine and game reset.
#include <gtest/gtest.h>

#include "engine/core/StaticRegistry.h"

namespace {
class ResetStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::StaticRegistry::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::StaticRegistry::ResetAll(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStatics);
    return RUN_ALL_TESTS();
}
