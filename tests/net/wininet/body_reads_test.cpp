// How the WinINet fetch reads a body: in reads of the chunk that Content-Length
// chooses, counted through the seam over the body calls. The wrappers pass every
// call on to WinINet unchanged; the body comes from the loopback server, which
// sends it whole before the first read, so that more than a chunk is at hand.

#include "net/http_read_file.h"
#include "net/read_chunk_size.h"
#include "net/wininet/exchange_calls.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

using testing::HttpTestServer;
using testing::ScriptedResponse;

// What each read asked for and got.
std::vector<DWORD> g_asked;
std::vector<DWORD> g_got;

// What each query for waiting bytes answered.
std::vector<DWORD> g_available;

BOOL WINAPI recordedAvailable(HINTERNET request, LPDWORD available, DWORD flags, DWORD_PTR context)
{
    // Before the first query, give the server time to send the whole body.
    if (g_available.empty())
        Sleep(300);
    const BOOL answered = InternetQueryDataAvailable(request, available, flags, context);
    g_available.push_back(answered ? *available : 0);
    return answered;
}

BOOL WINAPI countedRead(HINTERNET request, LPVOID buffer, DWORD wanted, LPDWORD got)
{
    g_asked.push_back(wanted);
    const BOOL read = InternetReadFile(request, buffer, wanted, got);
    g_got.push_back(read ? *got : 0);
    return read;
}

struct ReadsCase {
    const char* name;
    std::size_t bodyBytes;                    ///< what the server sends
    std::optional<std::string> contentLength; ///< the length it announces, if any
    std::size_t chunk;                        ///< the most any read asks for
    std::size_t kept;                         ///< what the fetch gives back
    bool chunkShows = false;                  ///< the first read finds more than a chunk at hand
};

void PrintTo(const ReadsCase& row, std::ostream* out)
{
    *out << row.name;
}

class BodyReadsTest : public ::testing::TestWithParam<ReadsCase> {
protected:
    void SetUp() override
    {
        g_asked.clear();
        g_got.clear();
        g_available.clear();
        setExchangeCalls({nullptr, &recordedAvailable, &countedRead});
    }
    void TearDown() override { setExchangeCalls({nullptr, nullptr, nullptr}); }

    HttpTestServer m_server;
};

std::string pattern(std::size_t size)
{
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

// A read that asks for more than is at hand waits for the rest and loses what it
// had when that wait fails, so each read asks for what WinINet holds, at most a chunk.
TEST_P(BodyReadsTest, EachReadAsksForWhatIsAtHandUpToAChunk)
{
    const ReadsCase& row = GetParam();
    ScriptedResponse response = ScriptedResponse::ok(pattern(row.bodyBytes));
    response =
        row.contentLength ? response.withContentLength(*row.contentLength) : response.withoutContentLength();
    m_server.setResponse("/page", response);

    const Bytes body = httpReadFile(Text(m_server.url("/page")));

    EXPECT_EQ(body.view(), pattern(row.kept));
    ASSERT_FALSE(g_asked.empty());
    ASSERT_GE(g_available.size(), g_asked.size());
    for (std::size_t read = 0; read < g_asked.size(); ++read) {
        const DWORD atHand = g_available[read];
        EXPECT_EQ(g_asked[read], atHand < row.chunk ? atHand : static_cast<DWORD>(row.chunk))
            << "read " << read << " with " << atHand << " bytes at hand";
        EXPECT_LE(g_got[read], g_asked[read]);
    }
    EXPECT_GE(std::accumulate(g_got.begin(), g_got.end(), std::size_t{0}), row.kept);
    if (row.chunkShows) {
        EXPECT_GT(g_available.front(), row.chunk) << "the row shows nothing of the chunk";
    }
}

const ReadsCase kReadsCases[] = {
    // Without a length every read asks for the default chunk at most...
    {"NoContentLength", 30000, std::nullopt, kDefaultReadChunk, 30000},
    // ...and with one, for one byte more than the length...
    {"WithContentLength", 30000, "30000", 30001, 30000},
    // ...which, where the body is longer than it says, is less than is at hand.
    {"LengthShorterThanTheBody", 20000, "3000", 3001, 3000, true},
    // The largest chunk, whatever the length announces.
    {"LargeWithContentLength", 300000, "300000", kMaxReadChunk, 300000},
};

INSTANTIATE_TEST_SUITE_P(Rows, BodyReadsTest, ::testing::ValuesIn(kReadsCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace morvale
