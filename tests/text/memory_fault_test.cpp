// Memory that cannot be had for a new text ends the process in the memory fault,
// carrying the byte count that was asked for.

#include "fault_child.h"
#include "fault_expectations.h"
#include "text/cp936.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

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

/// Current size of this process's address space, from /proc.
std::size_t addressSpaceBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

TEST(MemoryFault, ExhaustedAddressSpaceEndsInFaultWithRequestedCount)
{
#ifdef MORVALE_TEST_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so a lowered RLIMIT_AS "
                    "stops it from starting allocations at all, and its operator new reports "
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
            const std::size_t used = addressSpaceBytes();
            const rlimit limit{used + kSlackBytes, used + kSlackBytes};
            if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
                testing::recordEvent("could not lower RLIMIT_AS");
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
