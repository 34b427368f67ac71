#pragma once
// A lookupd started in the test process on a free loopback port, for tests that
// talk to it over raw sockets.

#include "lookup_server.h"
#include "region_database_image.h"
#include "support/raw_http.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace morvale::testing {

/// Fixture: call start() with the settings a test needs (address and port are
/// chosen here); the server serves the sample database.
class LiveServer : public ::testing::Test {
protected:
    void start(lookupd::ServerSettings settings = {})
    {
        settings.listenAddress = "127.0.0.1";
        settings.port = 0;
        const auto port = m_server.start(settings, &sampleDatabase());
        ASSERT_TRUE(port) << port.reason();
        m_port = *port;
        ASSERT_NE(m_port, 0);
    }

    /// A GET over HTTP/1.0 on a fresh connection, read to the server's close.
    std::string get(const std::string& target, const std::string& extraHeaders = "",
                    const char* source = nullptr)
    {
        return sendAndRead(m_port, "GET " + target + " HTTP/1.0\r\nHost: lookup\r\n" + extraHeaders + "\r\n",
                           source);
    }

    /// The server still answers a plain request properly.
    void expectStillServing()
    {
        const std::string response = get("/ip2city.asp");
        EXPECT_EQ(statusOf(response), 200) << response;
        EXPECT_NE(bodyOf(response).find("127.0.0.1"), std::string::npos);
    }

    lookupd::LookupServer m_server;
    std::uint16_t m_port = 0;
};

} // namespace morvale::testing
