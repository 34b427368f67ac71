#include "net/wininet/exchange_calls.h"

namespace morvale {
namespace {

ExchangeCalls g_calls{nullptr, nullptr, nullptr};

} // namespace

ExchangeCalls exchangeCalls()
{
    return {g_calls.connect != nullptr ? g_calls.connect : &InternetConnectA,
            g_calls.queryDataAvailable != nullptr ? g_calls.queryDataAvailable : &InternetQueryDataAvailable,
            g_calls.readFile != nullptr ? g_calls.readFile : &InternetReadFile};
}

void setExchangeCalls(ExchangeCalls calls)
{
    g_calls = calls;
}

} // namespace morvale
