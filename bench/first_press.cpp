// commandGetAll as the first thing a fresh morvale process does, the way a user's
// first press of "一键获取所有信息" runs it: libcurl, libnl and libudev are loaded
// by this first command, not at start-up. The lookups go to the fixture page
// server, which answers each page after 20 ms. Prints the first run's and a second
// run's time from the command's start to its return (its last box write), in ms:
//
//     first 41.9
//     second 41.2
//
// bench/first_gets.cpp is its floor; bench/run_all.sh runs both in turn.

#include "delayed_pages.h"
#include "queries_against.h"

#include "app/composite_commands.h"
#include "lookup/recipes.h"
#include "net/network_services.h"
#include "support/recording_boxes.h"
#include "text/services.h"

#include <chrono>
#include <cstdio>

namespace {

double timedGetAll(morvale::ResultBoxes& boxes, const morvale::LookupsAndQueries& queries)
{
    const auto start = std::chrono::steady_clock::now();
    morvale::commandGetAll(boxes, queries);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    using namespace morvale;
    // As morvale's own start-up does before its window exists.
    initNetworkServices();
    const bench::DelayedPages pages(bench::kNetworkDelay);
    const LookupsAndQueries queries = bench::realQueriesAgainst(pages.hosts());
    testing::RecordingBoxes boxes;
    const double first = timedGetAll(boxes, queries);
    const bool shown = boxes.shownIn(Box::编辑框1).view().find("203.0.113.7") != std::string_view::npos;
    boxes.clear();
    const double second = timedGetAll(boxes, queries);
    releaseServices();
    if (!shown) {
        std::fprintf(stderr, "first_press: commandGetAll did not show the fixture page's address\n");
        return 1;
    }
    std::printf("first %.1f\nsecond %.1f\n", first, second);
    return 0;
}
