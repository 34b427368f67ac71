// Throughput of the four page cuts on large pages that hold the recipe's page
// fragment near the start, near the end, or not at all. The baseline is memmem
// scanning the whole page for the cut's first marker: every cut reads at least
// that far, and the ones that remove or copy the rest of the page read further.

#include "pages.h"
#include "ratio_reporter.h"

#include "lookup/lookup_page.h"
#include "lookup/recipes.h"
#include "text/cp936.h"
#include "text/text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace morvale::bench {
namespace {

const std::vector<std::size_t> kPageSizes = {1u << 10, 64u << 10, 1u << 20, 16u << 20, 64u << 20};

struct Cut {
    const char* name;
    /// The page whose form, as morvale-lookupd lays it out, stands in the large page.
    const LookupPage& page;
};

const std::vector<Cut>& cuts()
{
    static const std::vector<Cut> all = {
        {"cutExternalAddressPrimary", externalAddressPrimaryPage()},
        {"cutExternalAddressBackup", externalAddressBackupPage()},
        {"cutLocationPrimary", locationPrimaryPage()},
        {"cutLocationBackup", locationBackupPage()},
    };
    return all;
}

/// The page of the expected form that the large pages carry.
std::string fragmentOf(const LookupPage& page)
{
    return std::string(page.layout(utf8ToCp936("203.0.113.7"), utf8ToCp936("广东省深圳市 电信")).view());
}

/// The first marker the cut searches for: every cut reads at least that far.
const Text& firstMarkerOf(const LookupPage& page)
{
    return page.markers.front().text;
}

struct CutCase {
    std::size_t cut;
    PageKind kind;
    std::size_t size;
    MarkerPlace place;
};

/// One page at a time, as in the text benchmarks.
const Text& pageFor(const CutCase& c)
{
    static std::unique_ptr<std::pair<std::string, Text>> slot;
    const std::string key =
        std::to_string(c.cut) + pageKindName(c.kind) + sizeName(c.size) + markerPlaceName(c.place);
    if (!slot || slot->first != key) {
        slot.reset();
        slot = std::make_unique<std::pair<std::string, Text>>(
            key, Text(makePage(c.kind, c.size, c.place, fragmentOf(cuts()[c.cut].page))));
    }
    return slot->second;
}

void registerCase(const CutCase& c)
{
    const Cut& cut = cuts()[c.cut];
    const std::string name = std::string(cut.name) + "/page:" + pageKindName(c.kind) +
                             "/at:" + markerPlaceName(c.place) + "/size:" + sizeName(c.size);
    benchmark::RegisterBenchmark(("cut/" + name).c_str(), [c](benchmark::State& state) {
        const Text& page = pageFor(c);
        const auto cutFunction = cuts()[c.cut].page.cut;
        for (auto _ : state)
            benchmark::DoNotOptimize(cutFunction(page));
        state.SetBytesProcessed(state.iterations() * page.length());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("memmem/" + name).c_str(), [c](benchmark::State& state) {
        const Text& page = pageFor(c);
        const Text& marker = firstMarkerOf(cuts()[c.cut].page);
        const char* const end = page.data() + page.view().size();
        for (auto _ : state) {
            std::size_t found = 0;
            for (const char* at = page.data();;) {
                const void* hit =
                    memmem(at, static_cast<std::size_t>(end - at), marker.data(), marker.view().size());
                if (hit == nullptr)
                    break;
                ++found;
                at = static_cast<const char*>(hit) + marker.view().size();
            }
            benchmark::DoNotOptimize(found);
        }
        state.SetBytesProcessed(state.iterations() * page.length());
    })->Unit(benchmark::kMicrosecond);
}

void registerAll()
{
    for (std::size_t cut = 0; cut < cuts().size(); ++cut)
        for (const PageKind kind : {PageKind::AsciiHeavy, PageKind::ChineseHeavy})
            for (const std::size_t size : kPageSizes)
                for (const MarkerPlace place :
                     {MarkerPlace::NearStart, MarkerPlace::NearEnd, MarkerPlace::Absent})
                    registerCase(CutCase{cut, kind, size, place});
}

} // namespace
} // namespace morvale::bench

int main(int argc, char** argv)
{
    morvale::bench::registerAll();
    return morvale::bench::runWithRatios(argc, argv, "memmem");
}
