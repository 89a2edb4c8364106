/*
 * Checks that a lock on a data folder has one holder at a time, ends with its holder even when
 * that process is killed, and reports a folder that can't be made as unavailable. The kill test
 * uses a child process and a pipe to order the steps.
 */
#include "platform/store/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/support/TestDirectory.h"

namespace {

namespace fs = std::filesystem;
using Platform::DataFolderLock;
using Status = DataFolderLock::Status;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheFolderIsMade) {
    const fs::path folder = TestSupport::FreshTestDirectory("zc-lock") / "a" / "zombie-clinic";
    {
        const DataFolderLock first(folder);
        EXPECT_EQ(first.status(), Status::Held);
        EXPECT_TRUE(fs::is_directory(folder));
        const DataFolderLock second(folder);
        EXPECT_EQ(second.status(), Status::InUse);
        EXPECT_FALSE(second.reason().empty());
    }
    // The temporary lock is gone at the end of this statement, before the folder is removed.
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Held);  // released with its holder
    fs::remove_all(folder.parent_path().parent_path());
}

TEST(DataFolderLockTest, AKilledHolderLeavesTheFolderFree) {
    const fs::path folder = TestSupport::FreshTestDirectory("zc-lock");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const DataFolderLock held(folder);
        const char status = held.status() == Status::Held ? 'y' : 'n';
        // The parent's read blocks until this byte arrives, so it can't try the folder before the
        // child has locked it.
        if (write(ready[1], &status, 1) != 1) _exit(2);
        // Keeps the lock until SIGKILL, which runs no destructor.
        pause();
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    EXPECT_EQ(status, 'y');
    EXPECT_EQ(DataFolderLock(folder).status(), Status::InUse);
    kill(child, SIGKILL);
    // Waits until the process is really gone; trying the lock earlier would be a race.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(DataFolderLock(folder).status(), Status::Held);
    close(ready[0]);
    close(ready[1]);
    fs::remove_all(folder);
}

TEST(DataFolderLockTest, NoFolderToLockIsUnavailable) {
    const fs::path dir = TestSupport::FreshTestDirectory("zc-lock");
    std::ofstream(dir / "plain-file") << "x";
    // A path can't continue below a plain file, so the folder can't be created.
    EXPECT_EQ(DataFolderLock(dir / "plain-file" / "zombie-clinic").status(), Status::Unavailable);
    EXPECT_EQ(DataFolderLock(fs::path{}).status(), Status::Unavailable);
    fs::remove_all(dir);
}

}  // namespace
