// Test entry: every test starts with the class-wide state of engine and game reset, on a clock that
// stands at Monday 4 March 2024, 10:00 UTC until the test sets its own. So no test reads the real
// date, hour or time zone by accident; the few that mean to read it build an engine::SystemClock.
#include <gtest/gtest.h>

#include "engine/core/StaticRegistry.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"

namespace {
class ResetStatics : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::StaticRegistry::ResetAll(); }
    void OnTestEnd(const ::testing::TestInfo&) override { engine::StaticRegistry::ResetAll(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Services::SetDefaultClock([] { return std::make_unique<engine::ManualClock>(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetStatics);
    return RUN_ALL_TESTS();
}
