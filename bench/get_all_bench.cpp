// commandGetAll in this process against a server on loopback: real fetches
// through httpReadFile, real host queries, results into a recording box sink. The
// floor is the least any program showing the same two pages must do: two plain
// libcurl GETs of the same two URLs, a fresh handle each, so each GET opens its
// connection as each lookup of one command does. One handle kept for every GET is
// measured too: it also keeps the connection from one run to the next, which no
// command can, so it is shown beside the floor, not as the floor.
//
// Two servers: morvale-lookupd's, answering at once (what the program itself
// costs), and a fixture page server that answers each page only after 20 ms (what
// a user waits for across a network).

#include "delayed_pages.h"
#include "queries_against.h"
#include "ratio_reporter.h"
#include "raw_get.h"

#include "app/composite_commands.h"
#include "host/adapters.h"
#include "host/host_name.h"
#include "host/local_addresses.h"
#include "host/online.h"
#include "lookup/recipes.h"
#include "lookup_server.h"
#include "support/recording_boxes.h"
#include "text/text.h"

#include <curl/curl.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvale::bench {
namespace {

/// The service's threads; one is plenty for one caller at a time.
constexpr unsigned kServerThreads = 1;

const LookupHosts& loopbackHosts()
{
    static const LookupHosts hosts = [] {
        static lookupd::LookupServer server;
        lookupd::ServerSettings settings;
        settings.listenAddress = "127.0.0.1";
        settings.port = 0;
        settings.threads = kServerThreads;
        const auto port = server.start(settings, nullptr);
        if (!port) {
            std::fprintf(stderr, "cannot start the lookup service: %s\n", port.reason().c_str());
            std::exit(1);
        }
        const Text host("127.0.0.1:" + std::to_string(*port));
        return LookupHosts{host, host, host, host};
    }();
    return hosts;
}

LookupsAndQueries loopbackQueries()
{
    return bench::realQueriesAgainst(loopbackHosts());
}

void commandGetAllOnLoopback(benchmark::State& state)
{
    const LookupsAndQueries queries = loopbackQueries();
    testing::RecordingBoxes boxes;
    for (auto _ : state) {
        boxes.clear();
        commandGetAll(boxes, queries);
    }
    // A run that fetched nothing would flatter the figure; the service sees us at 127.0.0.1.
    const Text shown = boxes.shownIn(Box::编辑框1);
    if (shown.view().find("127.0.0.1") == std::string_view::npos)
        state.SkipWithError("commandGetAll did not show the loopback address");
}

/// The floor: two plain GETs of the two pages, a fresh handle each.
void twoCurlGets(benchmark::State& state, const Text& addressUrl, const Text& locationUrl)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = rawGet(addressUrl).size();
        bytes += rawGet(locationUrl).size();
    }
    if (bytes == 0)
        state.SkipWithError("the plain GETs got no page");
}

void twoCurlGetsOnLoopback(benchmark::State& state)
{
    const LookupHosts& hosts = loopbackHosts();
    twoCurlGets(state, lookupUrl(hosts.addressPrimary, externalAddressPrimaryPage().path),
                lookupUrl(hosts.locationPrimary, locationPrimaryPage().path));
}

void twoCurlGetsOneHandleOnLoopback(benchmark::State& state)
{
    const LookupHosts& hosts = loopbackHosts();
    const Text addressUrl = lookupUrl(hosts.addressPrimary, externalAddressPrimaryPage().path);
    const Text locationUrl = lookupUrl(hosts.locationPrimary, locationPrimaryPage().path);
    CURL* curl = curl_easy_init();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = rawGet(curl, addressUrl).size();
        bytes += rawGet(curl, locationUrl).size();
    }
    curl_easy_cleanup(curl);
    if (bytes == 0)
        state.SkipWithError("the plain GETs got no page");
}

const DelayedPages& delayedPages()
{
    static const DelayedPages pages(kNetworkDelay);
    return pages;
}

/// commandGetAll from its start to its return, which follows its last box write.
void commandGetAllDelayed(benchmark::State& state)
{
    const LookupsAndQueries queries = bench::realQueriesAgainst(delayedPages().hosts());
    testing::RecordingBoxes boxes;
    for (auto _ : state) {
        boxes.clear();
        commandGetAll(boxes, queries);
    }
    if (boxes.shownIn(Box::编辑框1).view().find("203.0.113.7") == std::string_view::npos)
        state.SkipWithError("commandGetAll did not show the fixture page's address");
}

void twoCurlGetsDelayed(benchmark::State& state)
{
    twoCurlGets(state, delayedPages().addressUrl(), delayedPages().locationUrl());
}

/// The host queries alone, to show where commandGetAll's time beyond the floor goes.
void hostQueriesOnly(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(queryAdapters());
        benchmark::DoNotOptimize(getHostName());
        benchmark::DoNotOptimize(getLocalAddresses());
        benchmark::DoNotOptimize(isOnline());
    }
}

/// Each host query alone.
template <typename Query> void oneQuery(benchmark::State& state, Query query)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(query());
}

/// The two lookups alone: two fetches through httpReadFile and two cuts.
void twoLookupsOnLoopback(benchmark::State& state)
{
    const LookupHosts& hosts = loopbackHosts();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookupExternalAddressPrimary(hosts));
        benchmark::DoNotOptimize(lookupLocationPrimary(hosts));
    }
}

} // namespace
} // namespace morvale::bench

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    using namespace morvale::bench;
    benchmark::RegisterBenchmark("twoCurlGets/loopback", twoCurlGetsOnLoopback)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("twoCurlGetsOneHandle/loopback", twoCurlGetsOneHandleOnLoopback)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("commandGetAll/loopback", commandGetAllOnLoopback)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("twoLookups/loopback", twoLookupsOnLoopback)->Unit(benchmark::kMicrosecond);
    // Each run waits for the server; the wall clock is what a user sees.
    benchmark::RegisterBenchmark("twoCurlGets/delay20ms", twoCurlGetsDelayed)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("commandGetAll/delay20ms", commandGetAllDelayed)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("hostQueries/loopback", hostQueriesOnly)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("queryAdapters/loopback", [](benchmark::State& s) {
        oneQuery(s, [] { return morvale::queryAdapters(); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("getLocalAddresses/loopback", [](benchmark::State& s) {
        oneQuery(s, [] { return morvale::getLocalAddresses(); });
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("isOnline/loopback", [](benchmark::State& s) {
        oneQuery(s, [] { return morvale::isOnline(); });
    })->Unit(benchmark::kMicrosecond);
    const int status = runWithRatios(argc, argv, "twoCurlGets");
    curl_global_cleanup();
    return status;
}
