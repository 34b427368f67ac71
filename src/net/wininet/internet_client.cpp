#include "net/wininet/internet_client.h"

#include "text/services.h"

namespace morvale {
namespace {

// The agent text the lookup pages are written for.
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

} // namespace

InternetClient& InternetClient::process()
{
    // Never destroyed: the handle is closed by its service release, which may run
    // from the run-time fault after static destructors can no longer be trusted.
    static InternetClient* const client = new InternetClient();
    return *client;
}

HINTERNET InternetClient::handle()
{
    if (m_handle != nullptr)
        return m_handle;
    m_handle = (m_factory != nullptr ? m_factory : &createClientHandle)();
    if (m_handle != nullptr) {
        ++m_creations;
        registerServiceRelease(&releaseInternetClient);
    }
    return m_handle;
}

void InternetClient::release()
{
    if (m_handle != nullptr)
        InternetCloseHandle(m_handle);
    m_handle = nullptr;
}

void InternetClient::setFactory(Factory factory)
{
    m_factory = factory;
}

HINTERNET createClientHandle()
{
    // Direct access and no flags: no proxy of its own, and every call blocks until
    // it is done, with no status callback.
    return InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

void releaseInternetClient()
{
    InternetClient::process().release();
}

} // namespace morvale
