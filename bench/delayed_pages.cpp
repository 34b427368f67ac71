#include "delayed_pages.h"

#include "lookup/recipes.h"
#include "support/page_files.h"

#include <string>

namespace morvale::bench {
namespace {

/// The fixture of `page` in its expected form, answered after `delay`.
testing::ScriptedResponse delayed(const LookupPage& page, std::chrono::milliseconds delay)
{
    return testing::ScriptedResponse::ok(
               testing::readPageFile(MORVALE_BENCH_PAGES, testing::expectedPageFile(page)))
        .after(delay);
}

} // namespace

DelayedPages::DelayedPages(std::chrono::milliseconds delay)
{
    const Text host(m_server.hostPort());
    m_hosts = LookupHosts{host, host, host, host};
    m_server.setResponse(std::string(externalAddressPrimaryPage().path.view()),
                         delayed(externalAddressPrimaryPage(), delay));
    m_server.setResponse(std::string(locationPrimaryPage().path.view()),
                         delayed(locationPrimaryPage(), delay));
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
