#include "options.h"

#include <charconv>
#include <limits>

namespace morvale::lookupd {

namespace {

// A time-out beyond an hour protects nothing.
constexpr unsigned kMaxTimeoutSeconds = 3600;
// More connections than descriptors a process can ever hold makes no sense.
constexpr unsigned kMaxConnections = 1 << 20;
// Threads beyond this only cost memory on any machine this runs on.
constexpr unsigned kMaxThreads = 256;

bool parseNumber(const std::string& text, unsigned low, unsigned high, unsigned& value)
{
    unsigned parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed < low ||
        parsed > high)
        return false;
    value = parsed;
    return true;
}

// "ADDR:PORT" or "[V6ADDR]:PORT".
bool parseListen(const std::string& text, ServerSettings& settings)
{
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos)
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos || text.find(':') != colon)
            return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    const auto address = parseIpAddress(host);
    unsigned number = 0;
    if (!address || host.find_first_of(" \t") != std::string::npos ||
        !parseNumber(port, 0, std::numeric_limits<std::uint16_t>::max(), number))
        return false;
    settings.listenAddress = host;
    settings.port = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace

std::string usageText()
{
    return "Usage: morvale-lookupd [OPTION]...\n"
           "Answers the four lookup pages of Morvale with the caller's address and place.\n"
           "\n"
           "  --listen ADDR:PORT       numeric address and port to listen on\n"
           "                           (default 127.0.0.1:8600; [::1]:8600 for IPv6;\n"
           "                           port 0 picks a free one)\n"
           "  --ip2region FILE         ip2region database (ip2region.db); without it\n"
           "                           every public address is placed as unknown\n"
           "  --trust-proxy CIDR       believe X-Real-IP and X-Forwarded-For from peers\n"
           "                           in this range (repeatable, e.g. 127.0.0.1/32)\n"
           "  --timeout SECONDS        drop a connection idle this long (default 10)\n"
           "  --max-connections N      open connections in all (default 8192)\n"
           "  --max-per-address N      open connections per caller address, trusted\n"
           "                           proxies exempt; 0 for no limit (default 64)\n"
           "  --threads N              worker threads (default: one per core)\n"
           "  --help                   show this text and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "The bound address is printed on standard output once listening; errors go\n"
           "to standard error. No access log is written. Exit status: 0 after SIGINT or\n"
           "SIGTERM, 1 when the address cannot be used, 2 for a bad option or an\n"
           "unreadable database.\n";
}

Options parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    const auto fail = [&](const std::string& reason) {
        options.action = Options::Action::Error;
        options.error = reason;
        return options;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        if (name == "--help")
            return Options{Options::Action::Help, {}, {}};
        if (name == "--version")
            return Options{Options::Action::Version, {}, {}};

        std::string value;
        const auto equals = name.find('=');
        if (name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (name == "--listen" || name == "--ip2region" || name == "--trust-proxy" ||
                   name == "--timeout" || name == "--max-connections" || name == "--max-per-address" ||
                   name == "--threads") {
            if (i + 1 >= arguments.size())
                return fail("option " + name + " needs a value");
            value = arguments[++i];
        } else {
            return fail("unknown option: " + name + " (see --help)");
        }

        if (name == "--listen") {
            if (!parseListen(value, options.settings))
                return fail("--listen wants a numeric ADDR:PORT such as 127.0.0.1:8600, not: " + value);
        } else if (name == "--ip2region") {
            if (value.empty())
                return fail("--ip2region wants a file name");
            options.settings.databasePath = value;
        } else if (name == "--trust-proxy") {
            const auto range = parseAddressRange(value);
            if (!range)
                return fail("--trust-proxy wants an address or ADDRESS/PREFIX, not: " + value);
            options.settings.trustedProxies.add(*range);
        } else if (name == "--timeout") {
            if (!parseNumber(value, 1, kMaxTimeoutSeconds, options.settings.timeoutSeconds))
                return fail("--timeout wants whole seconds from 1 to 3600, not: " + value);
        } else if (name == "--max-connections") {
            if (!parseNumber(value, 1, kMaxConnections, options.settings.connectionLimit))
                return fail("--max-connections wants a number from 1 to 1048576, not: " + value);
        } else if (name == "--max-per-address") {
            if (!parseNumber(value, 0, kMaxConnections, options.settings.perAddressLimit))
                return fail("--max-per-address wants a number from 0 to 1048576, not: " + value);
        } else if (name == "--threads") {
            if (!parseNumber(value, 1, kMaxThreads, options.settings.threads))
                return fail("--threads wants a number from 1 to 256, not: " + value);
        } else {
            return fail("unknown option: " + name + " (see --help)");
        }
    }
    return options;
}

} // namespace morvale::lookupd
