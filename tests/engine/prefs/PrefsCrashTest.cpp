// A process killed outright keeps exactly what it saved; a failing disk is logged, not fatal.
// Each case writes in a forked child that ends with SIGKILL; the parent then opens the same file.
#include <sys/resource.h>

#include <csignal>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"

using engine::PlayerPrefs;
using engine::PrefsBatch;
using namespace prefs_test;

namespace {

// Checks what a preference file holds after its process dies without any cleanup. The child opens
// the store, writes and raises SIGKILL, so no destructor, Close or exit handler can save anything
// for it. The parent first confirms that the child was really killed, then opens the same file and
// reads what survived. A child that returns instead hands back a number that names the check it
// failed. Two cases also shrink the file size limit, so that commits fail before the kill.
class PrefsCrash : public ::testing::Test {
protected:
    void ExpectKilled(const ChildEnd& end) {
        ASSERT_TRUE(end.killed) << "child did not reach its kill; it exited with check " << end.exitCode;
    }
    // A kill must not make the store look damaged, so no moved-aside copy may turn up after
    // reopening.
    void ExpectNothingMovedAside() { EXPECT_TRUE(tmp.Matching(".corrupt-").empty()); }

    TempDir tmp;
    fs::path file = tmp / "prefs.db";
};

TEST_F(PrefsCrash, KillKeepsSavedValuesAndLosesUnsavedOnes) {
    ExpectKilled(RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        PlayerPrefs::SetInt("Money", 100);
        PlayerPrefs::SetString("Sessions",
                               "[{\"Start\":\"05.03.2024 18:02:11\",\"End\":\"05.03.2024 18:40:53\"}]");
        PlayerPrefs::SetInt("FirstLaunch", 1);
        PlayerPrefs::Save();
        // From here on nothing is saved. An overwrite, a new key, a delete and a replaced text
        // must all vanish, leaving 100, no Day, FirstLaunch 1 and the long Sessions text.
        PlayerPrefs::SetInt("Money", 55);
        PlayerPrefs::SetInt("Day", 2);
        PlayerPrefs::DeleteKey("FirstLaunch");
        PlayerPrefs::SetString("Sessions", "[]");
        // Proves that the write of 55 had taken effect in the child, so its absence later is due
        // to the kill.
        if (PlayerPrefs::GetInt("Money") != 55) return 2;
        raise(SIGKILL);
        return 3;
    }));

    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_EQ(PlayerPrefs::GetString("Sessions"),
              "[{\"Start\":\"05.03.2024 18:02:11\",\"End\":\"05.03.2024 18:40:53\"}]");
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Day"));
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    // Opening after a kill is ordinary business for the store and must log neither a warning nor
    // an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
    ExpectNothingMovedAside();
}

TEST_F(PrefsCrash, ManySavesThenKillKeepsTheLastSavedRound) {
    ExpectKilled(RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        // Each round overwrites the same 20 keys with its own number, so a key that reads less
        // than 50 reveals a lost save, and 999 an unsaved write that got through.
        for (int round = 1; round <= 50; ++round) {
            for (int k = 0; k < 20; ++k)
                PlayerPrefs::SetInt("key" + std::to_string(k), round);
            PlayerPrefs::Save();
        }
        for (int k = 0; k < 20; ++k)
            PlayerPrefs::SetInt("key" + std::to_string(k), 999);
        raise(SIGKILL);
        return 3;
    }));
    ASSERT_TRUE(PlayerPrefs::Open(file));
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(PlayerPrefs::GetInt("key" + std::to_string(k)), 50) << k;
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
}

struct BatchKill {
    const char* name;
    bool killInsideBatch;
};

// Inherits the fixture and adds only the parameter, so the same body runs for both kill points.
class PrefsBatchKill : public PrefsCrash, public ::testing::WithParamInterface<BatchKill> {};

TEST_P(PrefsBatchKill, BatchLandsAllOrNothing) {
    const bool inside = GetParam().killInsideBatch;
    ExpectKilled(RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        PlayerPrefs::SetInt("Money", 100);
        PlayerPrefs::Save();
        {
            PrefsBatch purchase;
            PlayerPrefs::SetInt("Money", 40);
            PlayerPrefs::Save(); // what MoneyManager does after every change: deferred here
            PlayerPrefs::SetInt("Upgrade_PulseUpgrade", 1);
            PlayerPrefs::Save();
            // Both Save calls have already run here, so only the batch's end stands between these
            // writes and the file: the parent must find Money 100 and no upgrade.
            if (inside) raise(SIGKILL);
        }
        // The batch has ended and committed, with no Save or Close after it, so the parent must
        // find 40 and the upgrade.
        raise(SIGKILL);
        return 3;
    }));

    ASSERT_TRUE(PlayerPrefs::Open(file));
    if (inside) {
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
        EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_PulseUpgrade"));
    } else {
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), 40);
        EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_PulseUpgrade"), 1);
    }
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    ExpectNothingMovedAside();
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PrefsBatchKill,
                         ::testing::Values(BatchKill{"InsideBatch", true}, BatchKill{"AfterBatch", false}),
                         [](const auto& p) { return p.param.name; });

// A file size limit makes the commit's writes fail the way a full disk does.
TEST_F(PrefsCrash, FailedCommitIsLoggedKeptAndRetried) {
    ExpectKilled(RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        PlayerPrefs::SetInt("Money", 100);
        PlayerPrefs::Save();

        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        // Lowers only the soft limit, to 65536 bytes, so it can be raised again later. It applies
        // to the child process alone, and the parent keeps its own limit.
        tight.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 2;

        // 1 << 20 is 1048576 bytes, 16 times the limit, so the commit cannot fit.
        const std::string big(1 << 20, 'b');
        engine::LogCapture log;
        PlayerPrefs::SetInt("Money", 60);
        PlayerPrefs::SetString("Sessions", big);
        PlayerPrefs::Save();
        if (!log.Contains(engine::LogLevel::Error, "could not save")) return 4;
        if (!log.Contains(file.string())) return 5;
        // A failed save must not cost the running process its values.
        if (PlayerPrefs::GetInt("Money") != 60 || PlayerPrefs::GetString("Sessions") != big) return 6;
        PlayerPrefs::SetInt("Day", 5); // written while the store is behind
        PlayerPrefs::Save();           // still failing

        if (setrlimit(RLIMIT_FSIZE, &original) != 0) return 7;
        log.Clear();
        // No write comes between the limit's return and this call, so it can succeed only by
        // committing what the failed saves left pending: Money 60, the long text and Day 5.
        PlayerPrefs::Save();
        if (log.Count(engine::LogLevel::Error) != 0) return 8;
        PlayerPrefs::SetInt("CheatDays", 2); // unsaved: must not survive
        raise(SIGKILL);
        return 3;
    }));

    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 60);
    EXPECT_EQ(PlayerPrefs::GetString("Sessions").size(), size_t{1} << 20);
    EXPECT_EQ(PlayerPrefs::GetInt("Day"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("CheatDays"));
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
}

// Here the limit stays in force until the kill. The failed commit must leave no trace: Money is
// 100 again, Sessions is absent, and the file is not taken for a damaged one.
TEST_F(PrefsCrash, FailedCommitThatIsNeverRetriedLeavesTheLastSave) {
    ExpectKilled(RunChild([&] {
        if (!PlayerPrefs::Open(file)) return 1;
        PlayerPrefs::SetInt("Money", 100);
        PlayerPrefs::Save();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight{};
        getrlimit(RLIMIT_FSIZE, &tight);
        // There is no need to keep the original limit, since this child dies without raising it.
        tight.rlim_cur = 64 * 1024;
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 2;
        engine::LogCapture log;
        PlayerPrefs::SetInt("Money", 60);
        PlayerPrefs::SetString("Sessions", std::string(1 << 20, 'b'));
        PlayerPrefs::Save();
        raise(SIGKILL);
        return 3;
    }));
    engine::LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sessions"));
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    ExpectNothingMovedAside();
}

} // namespace
