// A fetch that reaches its deadline returns while its exchange may still be
// about to make a call. The handles that call is made on must still be the
// exchange's own: a handle closed under it would have its value given to the
// next handle made, another fetch's, and the late call would land there.

#include "net/http_read_file.h"
#include "net/internet_client.h"
#include "net/wininet/exchange_calls.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::ResponseEnding;
using testing::ScriptedResponse;

std::mutex g_mutex;
std::condition_variable g_changed;
bool g_fetchReturned = false;
bool g_lateCallMade = false;
std::optional<DWORD> g_lateCallHandleType; // what the late call's handle is then, if anything

// The exchange's first wait for body bytes, held back until the fetch has
// returned: as if its thread had lost the processor just before the call.
BOOL WINAPI lateQuery(HINTERNET request, LPDWORD available, DWORD, DWORD_PTR)
{
    std::unique_lock lock(g_mutex);
    g_changed.wait(lock, [] { return g_fetchReturned; });
    DWORD type = 0;
    DWORD size = sizeof type;
    if (InternetQueryOptionA(request, INTERNET_OPTION_HANDLE_TYPE, &type, &size))
        g_lateCallHandleType = type;
    g_lateCallMade = true;
    g_changed.notify_all();
    *available = 0;
    return FALSE; // the exchange ends here
}

TEST(AbandonedExchangeTest, ALateCallIsMadeOnTheExchangesOwnRequest)
{
    HttpTestServer server;
    server.setResponse("/page", ScriptedResponse::ok("never sent").endingAs(ResponseEnding::Stall));
    setExchangeCalls({nullptr, &lateQuery, nullptr});
    g_fetchReturned = false;
    g_lateCallMade = false;
    g_lateCallHandleType.reset();

    EXPECT_TRUE(httpReadFile(Text(server.url("/page"))).empty());
    // The next fetch makes its handles while the late call is still to come.
    HINTERNET next = InternetConnectA(InternetClient::process().handle(), "127.0.0.1", server.port(), nullptr,
                                      nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(next, nullptr);
    {
        std::unique_lock lock(g_mutex);
        g_fetchReturned = true;
        g_changed.notify_all();
        ASSERT_TRUE(g_changed.wait_for(lock, std::chrono::seconds(5), [] { return g_lateCallMade; }));
    }
    InternetCloseHandle(next);
    setExchangeCalls({nullptr, nullptr, nullptr});

    EXPECT_EQ(g_lateCallHandleType, std::optional<DWORD>(INTERNET_HANDLE_TYPE_HTTP_REQUEST));
}

} // namespace
} // namespace morvale
