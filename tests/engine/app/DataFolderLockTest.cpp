// One game per data folder: a second process is refused and told who holds the folder; a holder that
// is killed leaves no lock behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/app/DataFolderLock.h"
#include "support/TempDir.h"

using engine::DataFolderLock;

namespace {

TEST(DataFolderLock, ASecondProcessIsRefusedUntilTheHolderDiesEvenByAKill) {
    testsupport::TempDir dir("tollvane-lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        DataFolderLock lock;
        std::string who, error;
        const char ok = lock.Acquire(dir.Dir(), who, error) == DataFolderLock::Result::Locked ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause(); // until killed
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    DataFolderLock second;
    std::string who, error;
    EXPECT_EQ(second.Acquire(dir.Dir(), who, error), DataFolderLock::Result::InUse);
    EXPECT_EQ(who, std::to_string(holder));
    EXPECT_FALSE(second.Held());

    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(second.Acquire(dir.Dir(), who, error), DataFolderLock::Result::Locked) << error;
    EXPECT_TRUE(second.Held());
    // Within one process the folder stays held until released.
    second.Release();
    EXPECT_EQ(second.Acquire(dir.Dir(), who, error), DataFolderLock::Result::Locked);
    close(ready[0]);
    close(ready[1]);
}

TEST(DataFolderLock, AFolderThatIsNotThereIsNamed) {
    testsupport::TempDir dir("tollvane-lock");
    DataFolderLock lock;
    std::string who, error;
    EXPECT_EQ(lock.Acquire(dir.Dir() / "missing", who, error), DataFolderLock::Result::Unavailable);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

} // namespace
