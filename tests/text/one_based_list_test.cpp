#include "fault_child.h"
#include "fault_expectations.h"
#include "text/one_based_list.h"
#include "text/runtime_fault.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace morvale {
namespace {

TEST(TextList, IndexesFromOne)
{
    TextList list{Text("10.0.0.1"), Text("192.168.1.5")};
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1).view(), "10.0.0.1");
    EXPECT_EQ(list.at(2).view(), "192.168.1.5");
    list.append(Text("172.16.0.9"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.at(3).view(), "172.16.0.9");
}

TEST(TextList, IndexOutsideTheEntriesEndsInFault)
{
    struct Row {
        const char* name;
        Int entries;
        Int index;
        FaultCode expectedCode;
    };
    constexpr auto kBeyondEnd = FaultCode::IndexBeyondEnd;
    constexpr auto kBelowOne = FaultCode::IndexBelowOne;
    const Row rows[] = {
        {"OneBeyondTwoEntries", 2, 3, kBeyondEnd},
        {"ZeroIndex", 2, 0, kBelowOne},
        {"NegativeIndex", 2, -1, kBelowOne},
        {"SmallestIndex", 2, std::numeric_limits<Int>::min(), kBelowOne},
        {"LargestIndex", 2, std::numeric_limits<Int>::max(), kBeyondEnd},
        {"FirstOfEmptyList", 0, 1, kBeyondEnd},
        {"ZeroOfEmptyList", 0, 0, kBelowOne},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing::ChildOutcome outcome = testing::runInChild([&row] {
            TextList list;
            for (Int i = 0; i < row.entries; ++i)
                list.append(Text("entry"));
            testing::registerShutdownWatchers();
            const Text& entry = list.at(row.index);
            testing::recordEvent("indexing returned " + std::string(entry.view()));
        });
        testing::expectFault(
            outcome,
            std::string(runtimeFaultBoxText(row.expectedCode, runtimeFaultText(row.expectedCode)).view()));
    }
}

TEST(OneBasedList, OtherElementTypesFaultTheSameWay)
{
    const OneBasedList<int> list{10, 20};
    EXPECT_EQ(list.at(2), 20);
    const testing::ChildOutcome outcome = testing::runInChild([&list] {
        testing::registerShutdownWatchers();
        testing::recordEvent(std::to_string(list.at(3)));
    });
    testing::expectFault(outcome, std::string(runtimeFaultBoxText(FaultCode::IndexBeyondEnd,
                                                                  runtimeFaultText(FaultCode::IndexBeyondEnd))
                                                  .view()));
}

} // namespace
} // namespace morvale
