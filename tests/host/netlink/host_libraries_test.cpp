// libnl and libudev are loaded by the first host query, not before, and every
// call the queries make is found in them. Each case runs in a fresh process (a
// death test re-runs the test program), where nothing has loaded them yet.

#include "host/netlink/host_libraries.h"
#include "support/loaded_libraries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace morvale {
namespace {

using ::testing::HasSubstr;

/// Prints whether `soname` is loaded now, as "<when>: <soname> loaded|absent".
void report(const char* when, const char* soname)
{
    std::fprintf(stderr, "%s: %s %s\n", when, soname, testing::libraryLoaded(soname) ? "loaded" : "absent");
}

TEST(HostLibraries, NetlinkIsLoadedByItsFirstUseWithEveryCallFound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto firstUse = [] {
        report("before", "libnl-route-3.so.200");
        const NetlinkLibrary* const library = netlinkLibrary();
        std::fprintf(stderr, "calls %s\n", library != nullptr ? "found" : "missing");
        report("after", "libnl-route-3.so.200");
        report("after", "libnl-3.so.200");
        std::fprintf(stderr, "same table again: %s\n", netlinkLibrary() == library ? "yes" : "no");
        std::exit(0);
    };
    EXPECT_EXIT(firstUse(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(HasSubstr("before: libnl-route-3.so.200 absent"), HasSubstr("calls found"),
                                 HasSubstr("after: libnl-route-3.so.200 loaded"),
                                 HasSubstr("after: libnl-3.so.200 loaded"),
                                 HasSubstr("same table again: yes")));
}

TEST(HostLibraries, UdevIsLoadedByItsFirstUseWithEveryCallFound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto firstUse = [] {
        report("before", "libudev.so.1");
        std::fprintf(stderr, "calls %s\n", udevLibrary() != nullptr ? "found" : "missing");
        report("after", "libudev.so.1");
        std::exit(0);
    };
    EXPECT_EXIT(firstUse(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(HasSubstr("before: libudev.so.1 absent"), HasSubstr("calls found"),
                                 HasSubstr("after: libudev.so.1 loaded")));
}

} // namespace
} // namespace morvale
