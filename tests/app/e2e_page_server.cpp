// The lookup pages for the end-to-end test, on a fixed loopback port that the test
// program is built to ask: e2e_page_server <port> <pages folder> [looping]. It
// answers each page's own path with the page's fixture of the expected form,
// anything else with 404, until it is terminated (SIGTERM or SIGINT). It prints
// "ready" once it listens. With "looping", the primary address page redirects to
// itself, as a broken or hostile host may; on its end the server then prints how
// often that page was asked for.

#include "lookup/lookup_page.h"
#include "support/http_test_server.h"
#include "support/page_files.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <signal.h>

namespace {

using morvale::testing::expectedPageFile;
using morvale::testing::HttpTestServer;
using morvale::testing::readPageFile;
using morvale::testing::ScriptedResponse;

/// Highest TCP port number.
constexpr unsigned long kMaxPort = 65535;

} // namespace

int main(int argc, char** argv)
{
    char* portEnd = nullptr;
    const bool looping = argc == 4 && std::string(argv[3]) == "looping";
    const unsigned long port = argc == 3 || looping ? std::strtoul(argv[1], &portEnd, 10) : 0;
    if ((argc != 3 && !looping) || *portEnd != '\0' || port == 0 || port > kMaxPort) {
        std::fprintf(stderr, "usage: e2e_page_server <port> <pages folder> [looping]\n");
        return 2;
    }
    const std::string folder = argv[2];

    // The server's threads inherit this mask, so the signals wait for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        HttpTestServer server(static_cast<std::uint16_t>(port));
        for (const morvale::LookupPage* page : morvale::lookupPages()) {
            const std::string body = readPageFile(folder, expectedPageFile(*page));
            server.setResponse(std::string(page->path.view()), ScriptedResponse::ok(body));
        }
        const std::string loopingPath(morvale::externalAddressPrimaryPage().path.view());
        if (looping)
            server.setResponse(loopingPath, ScriptedResponse::redirect(loopingPath));
        std::printf("ready\n");
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
        if (looping) {
            std::size_t asked = 0;
            for (const std::string& head : server.requests())
                asked += morvale::testing::requestLine(head) == "GET " + loopingPath + " HTTP/1.0" ? 1 : 0;
            std::printf("looping page asked %zu times\n", asked);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "e2e_page_server: %s\n", error.what());
        return 1;
    }
    return 0;
}
