#include "byte_literals.h"
#include "fault_child.h"
#include "fault_expectations.h"
#include "text/cp936.h"
#include "text/runtime_fault.h"
#include "text/services.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace morvale {
namespace {

using testing::ChildOutcome;
using testing::expectFault;
using testing::runInChild;

struct FaultRow {
    const char* name;
    FaultCode code;
    Text message;
    std::function<void()> raise;
    const char* expectedUtf8;
};

std::vector<FaultRow> faultRows()
{
    const Text startup = MORVALE_TEXT("载入启动窗口失败");
    return {
        {"CodeOne", FaultCode::IndexBeyondEnd, runtimeFaultText(FaultCode::IndexBeyondEnd),
         [] { raiseRuntimeFault(FaultCode::IndexBeyondEnd); },
         "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
        {"CodeFour", FaultCode::IndexBelowOne, runtimeFaultText(FaultCode::IndexBelowOne),
         [] { raiseRuntimeFault(FaultCode::IndexBelowOne); },
         "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"},
        {"StartupMessageWithoutCode", FaultCode::None, startup,
         [startup] { raiseRuntimeFault(startup, FaultCode::None); },
         "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n"},
        {"AllocationOfHundredBytes", FaultCode::None, utf8ToCp936("分配 100 字节内存失败!"),
         [] { raiseAllocationFault(100); }, "运行时出错!\r\n\r\n错误信息：分配 100 字节内存失败!\r\n"},
        {"AllocationBeyondThirtyTwoBits", FaultCode::None, utf8ToCp936("分配 5000000000 字节内存失败!"),
         [] { raiseAllocationFault(5'000'000'000ULL); },
         "运行时出错!\r\n\r\n错误信息：分配 5000000000 字节内存失败!\r\n"},
        {"CodeWithoutTableEntry", FaultCode{2}, Text(), [] { raiseRuntimeFault(FaultCode{2}); },
         "运行时出错!\r\n\r\n错误代码：2\r\n\r\n"},
        {"NegativeCode", FaultCode{-1}, Text(), [] { raiseRuntimeFault(FaultCode{-1}); },
         "运行时出错!\r\n\r\n错误代码：-1\r\n\r\n"},
        {"MessageAndCode", FaultCode{7}, Text(std::string_view("disk")),
         [] { raiseRuntimeFault(Text(std::string_view("disk")), FaultCode{7}); },
         "运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：disk\r\n"},
        {"NeitherCodeNorMessage", FaultCode::None, Text(), [] { raiseRuntimeFault(Text(), FaultCode::None); },
         "运行时出错!\r\n\r\n"},
    };
}

TEST(RuntimeFaultText, FixedTableByCode)
{
    EXPECT_EQ(runtimeFaultText(FaultCode::IndexBeyondEnd), utf8ToCp936("数组成员引用下标超出定义范围"));
    EXPECT_EQ(runtimeFaultText(FaultCode::IndexBelowOne), utf8ToCp936("数组成员引用下标必须大于等于1"));
    for (const Int other : {0, 2, 3, 5, -1}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(runtimeFaultText(FaultCode{other}).empty());
    }
}

TEST(RuntimeFaultBoxText, HeadingCodeLineAndMessageLine)
{
    for (const FaultRow& row : faultRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(testing::toHex(runtimeFaultBoxText(row.code, row.message).view()),
                  testing::toHex(utf8ToCp936(row.expectedUtf8).view()));
    }
}

TEST(RuntimeFaultBoxText, PinnedBytesForCodeFour)
{
    // Heading with ASCII "!", CR LF pairs and full-width colons, byte for byte.
    const std::string expected = testing::hexBytes(
        "D4 CB D0 D0 CA B1 B3 F6 B4 ED 21 0D 0A 0D 0A"
        " B4 ED CE F3 B4 FA C2 EB A3 BA 34 0D 0A 0D 0A"
        " B4 ED CE F3 D0 C5 CF A2 A3 BA"
        " CA FD D7 E9 B3 C9 D4 B1 D2 FD D3 C3 CF C2 B1 EA B1 D8 D0 EB B4 F3 D3 DA B5 C8 D3 DA 31 0D 0A");
    EXPECT_EQ(
        testing::toHex(
            runtimeFaultBoxText(FaultCode::IndexBelowOne, runtimeFaultText(FaultCode::IndexBelowOne)).view()),
        testing::toHex(expected));
}

TEST(RaiseRuntimeFault, ShowsBoxReleasesServicesAndEndsWithStatus255)
{
    for (const FaultRow& row : faultRows()) {
        SCOPED_TRACE(row.name);
        const ChildOutcome outcome = runInChild([&row] {
            testing::registerShutdownWatchers();
            row.raise();
            testing::recordEvent("line after the fault ran");
        });
        expectFault(outcome, utf8ToCp936(row.expectedUtf8).c_str());
    }
}

TEST(RaiseRuntimeFault, DispatchRunsUntilTheFault)
{
    const ChildOutcome outcome = runInChild([] {
        testing::recordEvent(commandDispatchStopped() ? "stopped before" : "running before");
        raiseRuntimeFault(FaultCode::IndexBeyondEnd);
    });
    EXPECT_EQ(outcome.exitStatus, testing::kFaultStatus);
    EXPECT_EQ(outcome.events, "running before\n" + std::string(testing::kPresentedWhileStopped) + "\n");
}

TEST(RaiseRuntimeFault, DefaultPresenterWritesUtf8ToStandardError)
{
    const ChildOutcome outcome = runInChild([] {
        setFaultPresenter(nullptr);
        ::dup2(testing::childBoxDescriptor(), STDERR_FILENO);
        registerServiceRelease(&testing::recordServiceRelease);
        raiseRuntimeFault(FaultCode::IndexBelowOne);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitStatus, testing::kFaultStatus);
    EXPECT_EQ(outcome.box,
              "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n");
    EXPECT_EQ(outcome.events, std::string(testing::kServiceReleased) + "\n");
}

void throwingPresenter(const Text&)
{
    throw std::runtime_error("no display");
}

void presenterThatFaultsAgain(const Text& boxText)
{
    ::write(testing::childBoxDescriptor(), boxText.data(), static_cast<std::size_t>(boxText.length()));
    raiseRuntimeFault(FaultCode::IndexBelowOne);
}

TEST(RaiseRuntimeFault, EndsWithStatus255WhenTheBoxCannotBeShown)
{
    const ChildOutcome outcome = runInChild([] {
        setFaultPresenter(&throwingPresenter);
        testing::registerShutdownWatchers();
        raiseRuntimeFault(FaultCode::IndexBeyondEnd);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitStatus, testing::kFaultStatus);
    EXPECT_EQ(outcome.events, std::string(testing::kServiceReleased) + "\n");
}

TEST(RaiseRuntimeFault, FaultWhileShowingTheBoxEndsAtOnce)
{
    const ChildOutcome outcome = runInChild([] {
        setFaultPresenter(&presenterThatFaultsAgain);
        std::atexit(&testing::recordExitNotification);
        raiseRuntimeFault(FaultCode::IndexBeyondEnd);
    });
    EXPECT_FALSE(outcome.hung);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitStatus, testing::kFaultStatus);
    // Shown once, not twice.
    EXPECT_EQ(
        outcome.box,
        runtimeFaultBoxText(FaultCode::IndexBeyondEnd, runtimeFaultText(FaultCode::IndexBeyondEnd)).c_str());
    EXPECT_EQ(outcome.events, "");
}

} // namespace
} // namespace morvale
