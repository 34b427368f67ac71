#include "net/wininet/exchange_calls.h"
#include "net/wininet/wininet_library.h"

namespace morvale {
namespace {

ExchangeCalls g_calls{nullptr, nullptr, nullptr};

} // namespace

ExchangeCalls exchangeCalls()
{
    return {g_calls.connect != nullptr ? g_calls.connect : winInet().connect,
            g_calls.queryDataAvailable != nullptr ? g_calls.queryDataAvailable : winInet().queryDataAvailable,
            g_calls.readFile != nullptr ? g_calls.readFile : winInet().readFile};
}

void setExchangeCalls(ExchangeCalls calls)
{
    g_calls = calls;
}

} // namespace morvale
