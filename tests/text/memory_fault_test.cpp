// Memory that cannot be had for a new text ends the process in the memory fault,
// carrying the byte count that was asked for.

#include "fault_child.h"
#include "fault_expectations.h"
#include "memory_limit.h"
#include "text/cp936.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define MORVALE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVALE_TEST_UNDER_ASAN 1
#endif
#endif

namespace morvale {
namespace {

/// Size of the text each case starts from: a large but ordinary page.
constexpr std::size_t kPartBytes = 64u << 20;
/// Address space left to a child beyond what it uses once its text is built: room for
/// the fault's own small allocations, far too little for a second copy of the text.
constexpr std::size_t kSlackBytes = 16u << 20;

std::string allocationBox(unsigned long long bytes)
{
    return std::string(
        utf8ToCp936("运行时出错!\r\n\r\n错误信息：分配 " + std::to_string(bytes) + " 字节内存失败!\r\n")
            .view());
}

TEST(MemoryFault, TextLongerThanThirtyTwoBitLengthsEndsInFault)
{
    // 33 parts of 64 MiB come to 2214592512 bytes, more than a 32-bit length holds.
    const testing::ChildOutcome outcome = testing::runInChild([] {
        const Text p(std::string(kPartBytes, 'a'));
        testing::registerShutdownWatchers();
        const Text joined = concatText(p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p,
                                       p, p, p, p, p, p, p, p, p);
        testing::recordEvent("joined " + std::to_string(joined.length()));
    });
    testing::expectFault(outcome, allocationBox(33ULL * kPartBytes));
}

TEST(MemoryFault, ReplacementBeyondFourGibibytesReportsTheWholeCount)
{
    // Every byte of a 64 MiB text replaced by 65 bytes asks for 4362076160 bytes,
    // more than a 32-bit size can count: the request must not wrap around into a
    // small allocation that the text then overruns.
    const testing::ChildOutcome outcome = testing::runInChild([] {
        const Text p(std::string(kPartBytes, 'a'));
        const Text wide(std::string(65, 'b'));
        testing::registerShutdownWatchers();
        const Text grown = replaceSubtext(p, Text("a"), wide);
        testing::recordEvent("grew to " + std::to_string(grown.length()));
    });
    testing::expectFault(outcome, allocationBox(65ULL * kPartBytes));
}

TEST(MemoryFault, ExhaustedAddressSpaceEndsInFaultWithRequestedCount)
{
#ifdef MORVALE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so a limited address "
                    "space stops it from starting allocations at all, and its operator new reports "
                    "out-of-memory itself instead of throwing; the over-long text case covers "
                    "the fault path in this build";
#endif
    struct Row {
        const char* name;
        std::function<Text(const Text& part, const Bytes& received)> grow;
        unsigned long long requested;
    };
    const Row rows[] = {
        {"JoinOfFourParts", [](const Text& p, const Bytes&) { return concatText(p, p, p, p); },
         4ULL * kPartBytes},
        {"CopyOfWholeText",
         [](const Text& p, const Bytes&) { return textLeft(p, std::numeric_limits<Int>::max()); },
         kPartBytes},
        {"ReplacementThatGrows",
         [](const Text& p, const Bytes&) { return replaceSubtext(p, Text("a"), Text("bb")); },
         2ULL * kPartBytes},
        {"TextOfReceivedBytes", [](const Text&, const Bytes& received) { return bytesToText(received); },
         kPartBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing::ChildOutcome outcome = testing::runInChild([&row] {
            const Bytes received(std::string(kPartBytes, 'a'));
            const Text part(received.view());
            testing::registerShutdownWatchers();
            if (!testing::leaveAddressSpace(kSlackBytes)) {
                testing::recordEvent("could not limit the address space");
                return;
            }
            const Text grown = row.grow(part, received);
            testing::recordEvent("grew to " + std::to_string(grown.length()));
        });
        testing::expectFault(outcome, allocationBox(row.requested));
    }
}

} // namespace
} // namespace morvale
