/*
 * Checks how Notification calls its handlers when one of them throws or changes the list during
 * the call. Handlers run in the order they were added, and each appends a mark to a vector, so the
 * vector's content shows who ran and when. No runtime or scene is needed, so these are plain tests
 * without the shell fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "shell/Extension/Notification.h"
#include "tests/shell/ShellFixture.h"

namespace ShellTest {
namespace {

using Extension::Notification;

TEST(NotificationTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    LogCapture errors(Platform::LogLevel::Error);
    Notification changed("money changed");
    std::vector<int> ran;
    changed.AddListener([&] { ran.push_back(1); });
    changed.AddListener([] { throw std::runtime_error("text refresh failed"); });
    changed.AddListener([&] { ran.push_back(3); });
    changed.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(errors.lines.size(), 1u);
    // The line has to carry both the notification's name and the exception's text, or the failing
    // handler could not be traced.
    EXPECT_NE(errors.lines[0].find("money changed"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("text refresh failed"), std::string::npos) << errors.lines[0];
}

TEST(NotificationTest, HandlersMayChangeTheListWhileItRuns) {
    Notification changed;
    std::vector<std::string> ran;
    // Captured by reference, because the id is known only after AddListener has returned.
    int selfId = 0;
    // Each handler uses its captures after removing: a removed handler must stay alive until it returns.
    selfId = changed.AddListener([&] {
        changed.RemoveListener(selfId);
        ran.push_back("once");
    });
    changed.AddListener([&] {
        ran.push_back("adder");
        // The size is 2 only in the first call, after "once" and "adder". The vector is cleared
        // before the second call, where the size is 1 here, so "late" is added a single time.
        if (ran.size() == 2) changed.AddListener([&] { ran.push_back("late"); });
    });
    changed.AddListener([&] { ran.push_back("last"); });

    changed.Invoke();
    // Removing itself skips nobody; the added one waits for the next call.
    EXPECT_EQ(ran, (std::vector<std::string>{"once", "adder", "last"}));
    // Three at the start, less the one that removed itself, plus "late".
    EXPECT_EQ(changed.ListenerCount(), 3u);
    ran.clear();
    changed.Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"adder", "last", "late"}));
}

TEST(NotificationTest, RemoveAllFromAHandlerStopsTheRest) {
    Notification changed;
    std::vector<int> ran;
    changed.AddListener([&] {
        changed.RemoveAllListeners();
        ran.push_back(1);
    });
    changed.AddListener([&] { ran.push_back(2); });
    changed.Invoke();
    // The second call finds an empty list and adds nothing to the vector.
    changed.Invoke();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(changed.ListenerCount(), 0u);

    // Emptying the list during a call must not leave it unusable for handlers added afterwards.
    changed.AddListener([&] { ran.push_back(3); });
    changed.Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace ShellTest
