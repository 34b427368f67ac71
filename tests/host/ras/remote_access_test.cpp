// The dial-up decision on tables of connections, through fakes of the two RAS
// calls, and the real calls under Wine, whose RAS never lists a connection.

#include "host/online.h"
#include "host/ras/remote_access.h"
#include "support/table_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace morvale {
namespace {

// What the fake RAS reports: one entry per connection, in list order; nullopt
// where the connection's state query fails (it dropped after the listing).
struct FakeRas {
    std::vector<std::optional<RASCONNSTATE>> states;
    DWORD listingResult = ERROR_SUCCESS; ///< Answer to every listing, unless too small.
    int listings = 0;
    std::vector<DWORD> bytesOffered;    ///< Byte size passed to each listing.
    std::vector<DWORD> firstRecordSize; ///< Size field of the first record, per listing.
    std::vector<int> queried;           ///< Which connections had their state asked, 1-based.
    std::vector<DWORD> statusSizes;     ///< Size field of the state record, per query.
};

FakeRas g_ras;

// Handles are the connections' 1-based places in the list.
HRASCONN handleOf(std::size_t place)
{
    return reinterpret_cast<HRASCONN>(place);
}

DWORD WINAPI fakeEnumConnections(LPRASCONNA connections, LPDWORD bytes, LPDWORD count)
{
    ++g_ras.listings;
    auto* records = reinterpret_cast<RasConnectionRecord*>(connections);
    g_ras.bytesOffered.push_back(*bytes);
    g_ras.firstRecordSize.push_back(records->size);
    if (g_ras.listingResult != ERROR_SUCCESS)
        return g_ras.listingResult;
    const DWORD needed = static_cast<DWORD>(g_ras.states.size() * sizeof(RasConnectionRecord));
    if (*bytes < needed) {
        *bytes = needed;
        return ERROR_BUFFER_TOO_SMALL;
    }
    for (std::size_t i = 0; i < g_ras.states.size(); ++i)
        records[i].handle = handleOf(i + 1);
    *count = static_cast<DWORD>(g_ras.states.size());
    return ERROR_SUCCESS;
}

DWORD WINAPI fakeGetConnectStatus(HRASCONN connection, LPRASCONNSTATUSA status)
{
    const auto place = reinterpret_cast<std::size_t>(connection);
    g_ras.queried.push_back(static_cast<int>(place));
    auto* record = reinterpret_cast<RasStatusRecord*>(status);
    g_ras.statusSizes.push_back(record->size);
    const std::optional<RASCONNSTATE>& state = g_ras.states.at(place - 1);
    if (!state)
        return ERROR_INVALID_HANDLE;
    record->state = *state;
    return ERROR_SUCCESS;
}

constexpr RemoteAccessCalls kFakeCalls{&fakeEnumConnections, &fakeGetConnectStatus};

struct ConnectionCase {
    const char* name;
    std::vector<std::optional<RASCONNSTATE>> states;
    bool online;
    std::vector<int> queried;
};

void PrintTo(const ConnectionCase& row, std::ostream* out)
{
    *out << row.name;
}

class ConnectionStateTest : public ::testing::TestWithParam<ConnectionCase> {
protected:
    void SetUp() override { g_ras = FakeRas{}; }
};

TEST_P(ConnectionStateTest, CountsOnlyAConfirmedConnection)
{
    const ConnectionCase& row = GetParam();
    g_ras.states = row.states;

    EXPECT_EQ(anyConnectionConnected(kFakeCalls), row.online);
    EXPECT_EQ(g_ras.queried, row.queried);
    for (const DWORD size : g_ras.statusSizes)
        EXPECT_EQ(size, 160u);
}

const std::optional<RASCONNSTATE> kConnected = RASCS_Connected;
const std::optional<RASCONNSTATE> kDialling = RASCS_ConnectDevice;
const std::optional<RASCONNSTATE> kAuthenticating = RASCS_Authenticate;
const std::optional<RASCONNSTATE> kDisconnected = RASCS_Disconnected;
const std::optional<RASCONNSTATE> kDropped = std::nullopt;

std::vector<std::optional<RASCONNSTATE>> manyThenConnected(std::size_t before)
{
    std::vector<std::optional<RASCONNSTATE>> states(before, kDisconnected);
    states.push_back(kConnected);
    return states;
}

std::vector<int> places(int count)
{
    std::vector<int> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(i);
    return list;
}

const ConnectionCase kConnectionCases[] = {
    {"NoConnection", {}, false, {}},
    {"OneConnected", {kConnected}, true, {1}},
    {"OneDialling", {kDialling}, false, {1}},
    {"OneAuthenticating", {kAuthenticating}, false, {1}},
    {"FirstNotConnectedSecondConnected", {kDisconnected, kConnected}, true, {1, 2}},
    {"TwoConnectedOnlyFirstAsked", {kConnected, kConnected}, true, {1}},
    {"DroppedBeforeItsQueryDoesNotCount", {kDropped}, false, {1}},
    {"DroppedOneThenConnected", {kDropped, kConnected}, true, {1, 2}},
    {"NoneConnected", {kDisconnected, kDialling, kDropped}, false, {1, 2, 3}},
    // More connections than the first list holds: the list grows to what the
    // listing asks for, and the connection behind the 38th still counts.
    {"ThirtyNinthConnected", manyThenConnected(38), true, places(39)},
    {"HundredthConnected", manyThenConnected(99), true, places(100)},
};

INSTANTIATE_TEST_SUITE_P(Rows, ConnectionStateTest, ::testing::ValuesIn(kConnectionCases),
                         testing::RowName());

class RemoteAccessListingTest : public ::testing::Test {
protected:
    void SetUp() override { g_ras = FakeRas{}; }
};

TEST_F(RemoteAccessListingTest, FirstListingOffersThirtyEightRecordsOfTheFirstForm)
{
    g_ras.states = {kDisconnected};

    EXPECT_FALSE(anyConnectionConnected(kFakeCalls));

    ASSERT_EQ(g_ras.listings, 1);
    EXPECT_EQ(g_ras.bytesOffered.at(0), 15656u);
    EXPECT_EQ(g_ras.firstRecordSize.at(0), 412u);
}

TEST_F(RemoteAccessListingTest, GrownListIsOfferedWithTheSizeAskedFor)
{
    g_ras.states = manyThenConnected(49);

    EXPECT_TRUE(anyConnectionConnected(kFakeCalls));

    ASSERT_EQ(g_ras.listings, 2);
    EXPECT_EQ(g_ras.bytesOffered.at(1), 50u * 412u);
    EXPECT_EQ(g_ras.firstRecordSize.at(1), 412u);
}

TEST_F(RemoteAccessListingTest, FailedListingIsNotOnlineAndAsksNoState)
{
    g_ras.states = {kConnected};
    g_ras.listingResult = ERROR_CANNOT_OPEN_PHONEBOOK;

    EXPECT_FALSE(anyConnectionConnected(kFakeCalls));
    EXPECT_TRUE(g_ras.queried.empty());
}

DWORD WINAPI alwaysTooSmall(LPRASCONNA, LPDWORD bytes, LPDWORD)
{
    ++g_ras.listings;
    *bytes += sizeof(RasConnectionRecord);
    return ERROR_BUFFER_TOO_SMALL;
}

DWORD WINAPI asksForTooMuch(LPRASCONNA, LPDWORD bytes, LPDWORD)
{
    ++g_ras.listings;
    *bytes = kMaxListBytes + 1;
    return ERROR_BUFFER_TOO_SMALL;
}

TEST_F(RemoteAccessListingTest, ListThatNeverFitsEndsAfterAFewListings)
{
    EXPECT_FALSE(anyConnectionConnected({&alwaysTooSmall, &fakeGetConnectStatus}));
    EXPECT_EQ(g_ras.listings, kMaxListings);
}

TEST_F(RemoteAccessListingTest, OversizedRequestIsRefused)
{
    EXPECT_FALSE(anyConnectionConnected({&asksForTooMuch, &fakeGetConnectStatus}));
    EXPECT_EQ(g_ras.listings, 1);
}

TEST(IsOnlineTest, WineListsNoConnection)
{
    // Wine's RAS lists no connection at all, so the real calls answer false; a
    // Windows machine without dial-up or VPN connections answers the same.
    EXPECT_FALSE(isOnline());
}

} // namespace
} // namespace morvale
