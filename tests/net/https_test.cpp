#include "net/http_read_file.h"
#include "self_signed_tls_server.h"

#include <gtest/gtest.h>

#include <string>

namespace morvale {
namespace {

TEST(HttpsTest, SelfSignedCertificateIsRefused)
{
    testing::SelfSignedTlsServer server;

    const Bytes body =
        httpReadFile(Text("https://127.0.0.1:" + std::to_string(server.port()) + "/ip2city.asp"));

    EXPECT_TRUE(body.empty());
    // The client reached the server, looked at its certificate and turned it down.
    EXPECT_EQ(server.handshakeOutcome(), "tlsv1 alert unknown ca");
}

} // namespace
} // namespace morvale
