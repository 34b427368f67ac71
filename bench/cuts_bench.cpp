// Throughput of the four page cuts on large pages that hold the recipe's page
// fragment near the start, near the end, or not at all. The baseline is memmem
// scanning the whole page for the cut's first marker: every cut reads at least
// that far, and the ones that remove or copy the rest of the page read further.

#include "pages.h"
#include "ratio_reporter.h"

#include "lookup/page_markers.h"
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
    Text (*cut)(const Text&);
    /// The fragment of a real page that the cut looks for, in UTF-8.
    const char* fragment;
    /// The first marker the cut searches for.
    const Text& (*firstMarker)();
};

const std::vector<Cut>& cuts()
{
    static const std::vector<Cut> all = {
        {"cutExternalAddressPrimary", cutExternalAddressPrimary,
         "<td align=center><center>您的IP地址是：[203.0.113.7] 来自：广东省深圳市 电信</center></td>",
         markers::addressPrimaryLead},
        {"cutExternalAddressBackup", cutExternalAddressBackup,
         "var ipaddress = '198.51.100.23';\nvar ipv6 = '';", markers::addressBackupStart},
        {"cutLocationPrimary", cutLocationPrimary,
         "<tr><td>您的IP是：</td><td>203.0.113.7</td><td>您来自：</td><td>广东省深圳市 电信 </td></tr>",
         markers::locationPrimaryLead},
        {"cutLocationBackup", cutLocationBackup,
         "<p>你的IP：<span class=\"a\">198.51.100.23</span> 来自：<span class=\"b\">北京市 联通</span></p>",
         markers::locationBackupLead},
    };
    return all;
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
        const std::string fragment(utf8ToCp936(cuts()[c.cut].fragment).view());
        slot = std::make_unique<std::pair<std::string, Text>>(
            key, Text(makePage(c.kind, c.size, c.place, fragment)));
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
        const auto cutFunction = cuts()[c.cut].cut;
        for (auto _ : state)
            benchmark::DoNotOptimize(cutFunction(page));
        state.SetBytesProcessed(state.iterations() * page.length());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("memmem/" + name).c_str(), [c](benchmark::State& state) {
        const Text& page = pageFor(c);
        const Text& marker = cuts()[c.cut].firstMarker();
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
