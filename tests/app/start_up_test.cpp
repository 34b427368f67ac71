// The program's end as both windows run it once their event loop is over: the
// exit notification first, then the services, and no fault box from then on.
// Each case runs in a child process, since it ends the process's services.

#include "app/start_up.h"
#include "support/child_process.h"
#include "support/test_text.h"
#include "text/runtime_fault.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

void noteExitNotification()
{
    testing::sendToParent(0, "exit notification\n");
}

void noteServiceRelease()
{
    testing::sendToParent(0, "services released\n");
}

void noteFaultBox(const Text&)
{
    testing::sendToParent(0, "fault box\n");
}

/// Runs `body` in a child with one channel; what it sent and how it ended.
struct Outcome {
    std::string sent;
    testing::ChildEnd end;
};

Outcome inChild(int (*body)())
{
    testing::ChildProcess child(body, 1);
    EXPECT_TRUE(child.started()) << child.startError();
    Outcome outcome;
    outcome.end = child.wait();
    outcome.sent = child.received(0);
    return outcome;
}

TEST(OrderlyShutdown, RunsTheExitNotificationThenReleasesTheServicesOnce)
{
    const Outcome outcome = inChild([] {
        registerServiceRelease(noteServiceRelease);
        registerExitNotification(noteExitNotification);
        const int status = orderlyShutdown();
        testing::sendToParent(0, "status " + std::to_string(status) + "\n");
        orderlyShutdown();
        return 0;
    });
    EXPECT_TRUE(outcome.end.exited);
    EXPECT_EQ(outcome.end.exitStatus, 0);
    EXPECT_EQ(outcome.sent, "exit notification\nservices released\nstatus 0\n");
}

TEST(OrderlyShutdown, LeavesNoFaultBoxForALaterFault)
{
    const Outcome outcome = inChild([]() -> int {
        setFaultPresenter(noteFaultBox);
        orderlyShutdown();
        raiseRuntimeFault(FaultCode::IndexBeyondEnd);
    });
    EXPECT_TRUE(outcome.end.exited);
    EXPECT_EQ(outcome.end.exitStatus, 255) << "the fault's exit code -1";
    EXPECT_EQ(outcome.sent, "");
}

TEST(WindowCannotBeCreated, EndsThroughTheStartUpFaultWithoutTheExitNotification)
{
    const Outcome outcome = inChild([]() -> int {
        registerExitNotification(noteExitNotification);
        setFaultPresenter([](const Text& box) { testing::sendToParent(0, std::string(box.view()) + "\n"); });
        windowCannotBeCreated();
    });
    EXPECT_TRUE(outcome.end.exited);
    EXPECT_EQ(outcome.end.exitStatus, 255);
    EXPECT_NE(outcome.sent.find(testing::bytesOf(testing::cp936("错误信息：载入启动窗口失败"))),
              std::string::npos)
        << outcome.sent;
    EXPECT_EQ(outcome.sent.find("exit notification"), std::string::npos);
}

} // namespace
} // namespace morvale
