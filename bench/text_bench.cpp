// Throughput of the text operations on large pages, beside two baselines over the
// same bytes and the same sub-text: glibc memmem (exact bytes, no characters, no
// case: a floor no character-aware search can beat) and a plain byte-by-byte
// search. Benchmarks are named "<operation>/<case>"; the closing table gives each
// operation's speed as a ratio to memmem's on the same case.

#include "pages.h"
#include "ratio_reporter.h"

#include "text/text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace morvale::bench {
namespace {

/// Page sizes from a small page to far beyond any real one, to show the cost is
/// linear in the page size.
const std::vector<std::size_t> kPageSizes = {1u << 10, 64u << 10, 1u << 20, 16u << 20, 64u << 20};

struct PageCase {
    PageKind kind;
    std::size_t size;
    MarkerPlace place;
    bool chineseSub;
};

std::string_view markerOf(const PageCase& c)
{
    return c.chineseSub ? chineseMarker() : asciiMarker();
}

std::string caseName(const PageCase& c)
{
    return std::string("page:") + pageKindName(c.kind) + "/sub:" + (c.chineseSub ? "chinese" : "ascii") +
           "/at:" + markerPlaceName(c.place) + "/size:" + sizeName(c.size);
}

/// The page of the case being run. Benchmarks of one case are registered next to
/// each other, so one page is kept at a time: 64 MiB pages are not cheap to hold.
const Text& pageFor(const PageCase& c)
{
    struct Slot {
        PageKind kind;
        std::size_t size;
        MarkerPlace place;
        bool chineseSub;
        Text page;
    };
    static std::unique_ptr<Slot> slot;
    if (!slot || slot->kind != c.kind || slot->size != c.size || slot->place != c.place ||
        slot->chineseSub != c.chineseSub) {
        slot.reset();
        slot = std::make_unique<Slot>(Slot{c.kind, c.size, c.place, c.chineseSub,
                                           Text(makePage(c.kind, c.size, c.place, markerOf(c)))});
    }
    return slot->page;
}

/// Bytes a search for the first occurrence has to cover: up to the end of the
/// match, or the whole page.
std::int64_t searchedBytes(const Text& page, std::string_view sub)
{
    const std::size_t at = firstMarkerOffset(page.view(), sub);
    return static_cast<std::int64_t>(at == std::string_view::npos ? page.view().size() : at + sub.size());
}

/// The plain search every programmer writes first: each start, each byte.
const char* bytewiseSearch(const char* hay, std::size_t hayLength, const char* needle,
                           std::size_t needleLength)
{
    if (needleLength > hayLength)
        return nullptr;
    for (std::size_t i = 0; i + needleLength <= hayLength; ++i) {
        std::size_t j = 0;
        while (j < needleLength && hay[i + j] == needle[j])
            ++j;
        if (j == needleLength)
            return hay + i;
    }
    return nullptr;
}

void registerSearches(const PageCase& c)
{
    const std::string name = caseName(c);
    const bool everyOccurrence = c.place == MarkerPlace::Repeated;

    // On pages with the marker everywhere only the remove-all is measured, against a
    // memmem loop that finds every occurrence.
    if (!everyOccurrence) {
        benchmark::RegisterBenchmark(("findText/" + name).c_str(), [c](benchmark::State& state) {
            const Text& page = pageFor(c);
            const Text sub(markerOf(c));
            for (auto _ : state)
                benchmark::DoNotOptimize(findText(page, sub, 1, true));
            state.SetBytesProcessed(state.iterations() * searchedBytes(page, sub.view()));
        })->Unit(benchmark::kMicrosecond);

        benchmark::RegisterBenchmark(("bytewise/" + name).c_str(), [c](benchmark::State& state) {
            const Text& page = pageFor(c);
            const std::string_view sub = markerOf(c);
            for (auto _ : state)
                benchmark::DoNotOptimize(
                    bytewiseSearch(page.data(), page.view().size(), sub.data(), sub.size()));
            state.SetBytesProcessed(state.iterations() * searchedBytes(page, sub));
        })->Unit(benchmark::kMicrosecond);
    }

    benchmark::RegisterBenchmark(("memmem/" + name).c_str(), [c, everyOccurrence](benchmark::State& state) {
        const Text& page = pageFor(c);
        const std::string_view sub = markerOf(c);
        const char* const end = page.data() + page.view().size();
        for (auto _ : state) {
            const char* at = page.data();
            std::size_t found = 0;
            while (const void* hit = memmem(at, static_cast<std::size_t>(end - at), sub.data(), sub.size())) {
                ++found;
                at = static_cast<const char*>(hit) + sub.size();
                if (!everyOccurrence)
                    break;
            }
            benchmark::DoNotOptimize(found);
        }
        state.SetBytesProcessed(state.iterations() * (everyOccurrence
                                                          ? static_cast<std::int64_t>(page.view().size())
                                                          : searchedBytes(page, sub)));
    })->Unit(benchmark::kMicrosecond);

    // Removing every occurrence scans the whole page whatever the marker's place.
    if (c.place == MarkerPlace::Absent || everyOccurrence) {
        benchmark::RegisterBenchmark(("replaceSubtext/" + name).c_str(), [c](benchmark::State& state) {
            const Text& page = pageFor(c);
            const Text sub(markerOf(c));
            for (auto _ : state)
                benchmark::DoNotOptimize(replaceSubtext(page, sub, Text(), 1, -1, false));
            state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.view().size()));
        })->Unit(benchmark::kMicrosecond);
    }
}

/// The copying operations, for scale: they touch every byte once.
void registerCopies(PageKind kind, std::size_t size)
{
    const PageCase c{kind, size, MarkerPlace::Absent, false};
    const std::string name = std::string("page:") + pageKindName(kind) + "/copy/size:" + sizeName(size);
    benchmark::RegisterBenchmark(("bytesToText/" + name).c_str(), [c](benchmark::State& state) {
        const Bytes bytes(pageFor(c).view());
        for (auto _ : state)
            benchmark::DoNotOptimize(bytesToText(bytes));
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("textMid/" + name).c_str(), [c](benchmark::State& state) {
        const Text& page = pageFor(c);
        for (auto _ : state)
            benchmark::DoNotOptimize(textMid(page, 2, page.length()));
        state.SetBytesProcessed(state.iterations() * page.length());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("concatText/" + name).c_str(), [c](benchmark::State& state) {
        const Text& page = pageFor(c);
        for (auto _ : state)
            benchmark::DoNotOptimize(concatText(page, page));
        state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(page.length()));
    })->Unit(benchmark::kMicrosecond);
}

void registerAll()
{
    for (const PageKind kind : {PageKind::AsciiHeavy, PageKind::ChineseHeavy}) {
        for (const std::size_t size : kPageSizes) {
            for (const bool chineseSub : {false, true}) {
                for (const MarkerPlace place : {MarkerPlace::NearStart, MarkerPlace::NearEnd,
                                                MarkerPlace::Absent, MarkerPlace::Repeated})
                    registerSearches(PageCase{kind, size, place, chineseSub});
            }
            registerCopies(kind, size);
        }
    }
}

} // namespace
} // namespace morvale::bench

int main(int argc, char** argv)
{
    morvale::bench::registerAll();
    return morvale::bench::runWithRatios(argc, argv, "memmem");
}
