// How the WinINet fetch reads a body: in reads of the chunk that Content-Length
// chooses, counted through the seam over the two body calls. The wrappers pass
// every call on to WinINet; the body comes from the loopback server.

#include "net/http_read_file.h"
#include "net/read_chunk_size.h"
#include "net/wininet/body_calls.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <numeric>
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

// Far more than any body here: with it reported as at hand, each read asks for a
// whole chunk, and WinINet fills it unless the body ends first.
constexpr DWORD kPlentyAvailable = 1u << 30;

BOOL WINAPI plentyAvailable(HINTERNET request, LPDWORD available, DWORD flags, DWORD_PTR context)
{
    if (!InternetQueryDataAvailable(request, available, flags, context))
        return FALSE;
    if (*available > 0)
        *available = kPlentyAvailable;
    return TRUE;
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
    std::size_t bodyBytes;
    bool contentLength;
    std::size_t chunk; ///< what every read asks for
    std::size_t reads;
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
        setBodyCalls({&plentyAvailable, &countedRead});
    }
    void TearDown() override { setBodyCalls({nullptr, nullptr}); }

    HttpTestServer m_server;
};

std::string pattern(std::size_t size)
{
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

TEST_P(BodyReadsTest, ReadsInChunksOfTheChosenSize)
{
    const ReadsCase& row = GetParam();
    ScriptedResponse response = ScriptedResponse::ok(pattern(row.bodyBytes));
    response.contentLength = row.contentLength;
    m_server.setResponse("/page", response);

    const Bytes body = httpReadFile(Text(m_server.url("/page")));

    EXPECT_EQ(body.view(), pattern(row.bodyBytes));
    EXPECT_EQ(g_asked, std::vector<DWORD>(row.reads, static_cast<DWORD>(row.chunk)));
    for (const DWORD got : g_got)
        EXPECT_LE(got, row.chunk);
    EXPECT_EQ(std::accumulate(g_got.begin(), g_got.end(), std::size_t{0}), row.bodyBytes);
}

const ReadsCase kReadsCases[] = {
    // Without a length every read asks for the default chunk.
    {"NoContentLength", 30000, false, kDefaultReadChunk, 3},
    {"NoContentLengthOneChunk", 10240, false, kDefaultReadChunk, 1},
    // With one, a body arrives in one read one byte larger than itself...
    {"SmallWithContentLength", 5000, true, 5001, 1},
    {"JustUnderTheLargestChunk", kMaxReadChunk - 1, true, kMaxReadChunk, 1},
    // ...up to the largest chunk, whatever the length announces.
    {"LargeWithContentLength", 300000, true, kMaxReadChunk, 3},
};

INSTANTIATE_TEST_SUITE_P(Rows, BodyReadsTest, ::testing::ValuesIn(kReadsCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace morvale
