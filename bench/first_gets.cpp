// The floor of bench/first_press.cpp: two plain libcurl GETs of the same two
// pages, at the same delay, as the first thing a fresh process does. libcurl is
// linked the usual way and set up at start-up, so its loading is not in the
// figure. Prints the first pair's and a second pair's time in ms:
//
//     first 40.6
//     second 40.5

#include "delayed_pages.h"
#include "raw_get.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>

namespace {

double timedGets(const morvale::bench::DelayedPages& pages, std::size_t& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    bytes = morvale::bench::rawGet(pages.addressUrl()).size();
    bytes += morvale::bench::rawGet(pages.locationUrl()).size();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const morvale::bench::DelayedPages pages(morvale::bench::kNetworkDelay);
    std::size_t firstBytes = 0;
    std::size_t secondBytes = 0;
    const double first = timedGets(pages, firstBytes);
    const double second = timedGets(pages, secondBytes);
    curl_global_cleanup();
    if (firstBytes == 0 || secondBytes == 0) {
        std::fprintf(stderr, "first_gets: the plain GETs got no page\n");
        return 1;
    }
    std::printf("first %.1f\nsecond %.1f\n", first, second);
    return 0;
}
