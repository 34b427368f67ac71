#include "net/internet_client.h"

#include "text/services.h"

namespace morvale {

InternetClient& InternetClient::process()
{
    // Never destroyed: the handle is closed by its service release, and a static
    // destructor could run after the library has been shut down.
    static InternetClient* const client = new InternetClient();
    return *client;
}

InternetClient::Handle InternetClient::handle()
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
        closeClientHandle(m_handle);
    m_handle = nullptr;
}

void InternetClient::setFactory(Factory factory)
{
    m_factory = factory;
}

void releaseInternetClient()
{
    InternetClient::process().release();
}

} // namespace morvale
