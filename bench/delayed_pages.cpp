#include "delayed_pages.h"

#include "lookup/recipes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace morvale::bench {
namespace {

std::string fixturePage(const char* name)
{
    const std::string path = std::string(MORVALE_BENCH_PAGES) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (page.empty()) {
        std::fprintf(stderr, "cannot read the fixture page %s\n", path.c_str());
        std::exit(1);
    }
    return page;
}

testing::ScriptedResponse delayed(const char* page, std::chrono::milliseconds delay)
{
    return testing::ScriptedResponse::ok(fixturePage(page)).after(delay);
}

} // namespace

DelayedPages::DelayedPages(std::chrono::milliseconds delay)
{
    const Text host(m_server.hostPort());
    m_hosts = LookupHosts{host, host, host, host};
    m_server.setResponse(std::string(externalAddressPrimaryPage().path.view()),
                         delayed("address_primary_expected.html", delay));
    m_server.setResponse(std::string(locationPrimaryPage().path.view()),
                         delayed("location_primary_expected.html", delay));
}

Text DelayedPages::addressUrl() const
{
    return lookupUrl(m_hosts.addressPrimary, externalAddressPrimaryPage().path);
}

Text DelayedPages::locationUrl() const
{
    return lookupUrl(m_hosts.locationPrimary, locationPrimaryPage().path);
}

} // namespace morvale::bench
