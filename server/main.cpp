// morvale-lookupd: answers Morvale's four lookup pages.

#include "lookup_server.h"
#include "options.h"
#include "pages.h"
#include "region_database.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace morvale::lookupd;

namespace {

// Exit statuses: a usage or data problem the operator must fix, or a start failure.
constexpr int kExitBadInput = 2;
constexpr int kExitCannotServe = 1;
// Descriptors kept for the listening socket, standard streams, the database file
// and the library's own, and for each worker thread (its epoll set and wake-up).
constexpr rlim_t kSpareDescriptors = 64;
constexpr rlim_t kDescriptorsPerThread = 2;

// Connections need descriptors; take what the hard limit allows and fit the
// connection limit under it with the threads' share kept aside, so that accept
// never fails for want of one (the library then retries it in a busy loop).
// Fails when the limit leaves less than a connection per thread.
Outcome<bool> fitDescriptorLimit(ServerSettings& settings)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return true;
    const rlim_t threads = workerThreads(settings);
    const rlim_t reserved = kSpareDescriptors + kDescriptorsPerThread * threads;
    if (limit.rlim_cur < reserved + threads)
        return Failure{"the descriptor limit (" + std::to_string(limit.rlim_cur) + ") leaves no room for " +
                       "connections beside " + std::to_string(threads) + " threads; raise it to " +
                       std::to_string(reserved + threads) + " or more, or run fewer --threads"};
    if (settings.connectionLimit > limit.rlim_cur - reserved)
        settings.connectionLimit = static_cast<unsigned>(limit.rlim_cur - reserved);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "morvale-lookupd: %s\n", parsed.reason().c_str());
        return kExitBadInput;
    }
    Options& options = *parsed;
    for (const auto& warning : options.warnings)
        std::fprintf(stderr, "morvale-lookupd: warning: %s\n", warning.c_str());
    switch (options.action) {
    case Options::Action::Help:
        std::fputs(usageText().c_str(), stdout);
        return 0;
    case Options::Action::Version:
        std::printf("morvale-lookupd %s\n", MORVALE_VERSION);
        return 0;
    case Options::Action::Serve:
        break;
    }

    if (!canWriteCodePage936()) {
        std::fprintf(stderr, "morvale-lookupd: cannot write code page 936 (GBK), which every page is in: the "
                             "C library's conversion modules are missing (gconv-modules and GBK.so in the "
                             "gconv folder, e.g. /usr/lib/x86_64-linux-gnu/gconv)\n");
        return kExitBadInput;
    }

    std::optional<RegionDatabase> database;
    if (!options.settings.databasePath.empty()) {
        auto loaded = RegionDatabase::load(options.settings.databasePath);
        if (!loaded) {
            std::fprintf(stderr, "morvale-lookupd: cannot use the ip2region database %s\n",
                         loaded.reason().c_str());
            return kExitBadInput;
        }
        database = std::move(*loaded);
    }
    if (const auto fitted = fitDescriptorLimit(options.settings); !fitted) {
        std::fprintf(stderr, "morvale-lookupd: %s\n", fitted.reason().c_str());
        return kExitBadInput;
    }

    // Block the stop signals before the server's threads start, so that they
    // inherit the mask and only sigwait below sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // There is no configuration to reload, and a hang-up that stopped the service
    // with status 0 would leave it down under Restart=on-failure.
    std::signal(SIGHUP, SIG_IGN);

    LookupServer server;
    const auto port = server.start(options.settings, database ? &*database : nullptr);
    if (!port) {
        std::fprintf(stderr, "morvale-lookupd: %s\n", port.reason().c_str());
        return kExitCannotServe;
    }
    std::printf("morvale-lookupd: listening on %s\n",
                formatHostPort(options.settings.listenAddress, *port).c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
