// The dispatch rules every window follows: which command runs, with which boxes,
// under the busy cursor or not, and nothing once a run-time fault has stopped
// dispatch.

#include "app/command_dispatch.h"
#include "support/child_process.h"
#include "support/recording_boxes.h"
#include "support/test_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::BoxWrite;
using testing::cp936;
using testing::RecordingBoxes;

/// A busy cursor that only counts how many are showing.
struct FakeBusyCursor {
    static inline int s_showing = 0;
    FakeBusyCursor() { ++s_showing; }
    ~FakeBusyCursor() { --s_showing; }
    FakeBusyCursor(const FakeBusyCursor&) = delete;
    FakeBusyCursor& operator=(const FakeBusyCursor&) = delete;
};

/// One run of a command as the table's code saw it.
struct CommandRun {
    Command command;
    bool busy;
    friend bool operator==(const CommandRun&, const CommandRun&) = default;
    friend void PrintTo(const CommandRun& run, std::ostream* out)
    {
        *out << "command " << static_cast<int>(run.command) << (run.busy ? " busy" : " not busy");
    }
};

/// Every command but None writes its own box and notes whether the busy cursor
/// was showing meanwhile.
CommandTable noting(std::vector<CommandRun>& runs)
{
    CommandTable table;
    for (Command command :
         {Command::LocalAndExternal, Command::LocationPrimary, Command::ExternalAddressBackup,
          Command::LocationBackup, Command::GetAll, Command::About})
        table[command] = [&runs, command](ResultBoxes& boxes) {
            runs.push_back({command, FakeBusyCursor::s_showing > 0});
            boxes.setBoxText(Box::编辑框1, cp936("ran"));
        };
    return table;
}

TEST(DispatchCommand, RunsTheBoundCodeOnceWithTheWindowsBoxesUnderTheBusyCursor)
{
    for (Command command : {Command::LocalAndExternal, Command::LocationPrimary,
                            Command::ExternalAddressBackup, Command::LocationBackup, Command::GetAll}) {
        std::vector<CommandRun> runs;
        RecordingBoxes boxes;
        dispatchCommand<FakeBusyCursor>(noting(runs), command, boxes);
        EXPECT_EQ(runs, (std::vector<CommandRun>{{command, true}}));
        EXPECT_EQ(boxes.writes(), (std::vector<BoxWrite>{{Box::编辑框1, cp936("ran")}}));
        EXPECT_EQ(FakeBusyCursor::s_showing, 0) << "the busy cursor goes when the command ends";
    }
}

TEST(DispatchCommand, AboutRunsWithoutTheBusyCursor)
{
    std::vector<CommandRun> runs;
    RecordingBoxes boxes;
    dispatchCommand<FakeBusyCursor>(noting(runs), Command::About, boxes);
    EXPECT_EQ(runs, (std::vector<CommandRun>{{Command::About, false}}));
}

TEST(DispatchCommand, ACommandTheTableLeavesOutOrBindsToNothingRunsNothing)
{
    std::vector<CommandRun> runs;
    CommandTable table = noting(runs);
    table.erase(Command::GetAll);
    table[Command::LocationBackup] = nullptr;
    RecordingBoxes boxes;
    for (Command command : {Command::None, Command::GetAll, Command::LocationBackup})
        dispatchCommand<FakeBusyCursor>(table, command, boxes);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxes.writes().empty());
    EXPECT_EQ(FakeBusyCursor::s_showing, 0);
}

// The fault's box is up while the window still takes clicks; none of them runs a
// command any more.
RecordingBoxes* g_boxes = nullptr;

void dispatchWhileTheBoxIsUp(const Text&)
{
    const CommandTable table = {
        {Command::GetAll, [](ResultBoxes&) { testing::sendToParent(0, "a command ran\n"); }},
    };
    dispatchCommand<FakeBusyCursor>(table, Command::GetAll, *g_boxes);
    testing::sendToParent(0, "box shown\n");
}

TEST(DispatchCommand, NothingRunsOnceARunTimeFaultHasStoppedDispatch)
{
    testing::ChildProcess child(
        []() -> int {
            RecordingBoxes boxes;
            g_boxes = &boxes;
            setFaultPresenter(dispatchWhileTheBoxIsUp);
            raiseRuntimeFault(FaultCode::IndexBeyondEnd);
        },
        1);
    ASSERT_TRUE(child.started()) << child.startError();
    const testing::ChildEnd end = child.wait();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.exitStatus, 255) << "the fault's exit code -1";
    EXPECT_EQ(child.received(0), "box shown\n");
}

} // namespace
} // namespace morvale
