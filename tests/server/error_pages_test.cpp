#include "error_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace morvale::lookupd {
namespace {

TEST(RefusalPages, EachNamesItsOwnStatus)
{
    std::set<std::pair<unsigned, bool>> statuses;
    for (const Refusal refusal : kRefusals) {
        const RefusalAnswer& answer = refusalAnswer(refusal);
        EXPECT_TRUE(statuses.insert({answer.status, answer.closes}).second) << answer.status << " twice";
        EXPECT_GE(answer.status, 400u);
        EXPECT_LT(answer.status, 500u);
        const std::string title = std::to_string(answer.status) + " " + std::string(answer.reason);
        EXPECT_NE(refusalPage(refusal).find("<title>" + title + "</title>"), std::string::npos)
            << refusalPage(refusal);
        // The same object each time: responses point at it for the process's life.
        EXPECT_EQ(&refusalPage(refusal), &refusalPage(refusal));
    }
}

} // namespace
} // namespace morvale::lookupd
