#include "options.h"

#include "text/ascii.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace morvale::lookupd {

namespace {

// A time-out beyond an hour protects nothing.
constexpr unsigned kMaxTimeoutSeconds = 3600;
// More connections than descriptors a process can ever hold makes no sense.
constexpr unsigned kMaxConnections = 1 << 20;
// Threads beyond this only cost memory on any machine this runs on.
constexpr unsigned kMaxThreads = 256;
// Where --help starts each option's description, and where it wraps the lines.
constexpr std::size_t kHelpColumn = 27;
constexpr std::size_t kHelpWidth = 79;
// Trusted ranges wider than these get a warning: every address in them can name
// any caller. A /8 is the widest private IPv4 network, a /32 an ISP's IPv6 block.
constexpr int kWideIpv4Prefix = 8;
constexpr int kWideIpv6Prefix = 32;
// The per-address limit's IPv6 network: no wider than an ISP's block.
constexpr unsigned kMinIpv6LimitPrefix = 32;
constexpr unsigned kMaxIpv6LimitPrefix = 128;

// Reads one option value into the settings; false when the value is no good.
using Reader = bool (*)(const std::string& value, ServerSettings& settings);

// One option of the command line. The parser and --help both read this, so an
// option's name, range and default are written once; defaults themselves live in
// ServerSettings.
struct OptionRow {
    std::string_view name;
    // The value's name in --help; empty for an option without a value.
    std::string_view valueName;
    std::string_view help;
    // A whole number from `low` to `high`, stored in this field. --help shows the
    // field's value in a default ServerSettings as the default.
    unsigned ServerSettings::*number = nullptr;
    unsigned low = 0;
    unsigned high = 0;
    // What a default of 0 stands for, where 0 is not a value one may give.
    std::string_view zeroDefaultMeans;
    // Any other value: read by this function.
    Reader read = nullptr;
    // How a good value of a read option looks, for the error message.
    std::string_view wants;
    // The default of a read option as --help shows it; null for none.
    std::string (*shownDefault)() = nullptr;
    // Options that end parsing at once (--help, --version).
    Options::Action action = Options::Action::Serve;
};

bool parseNumber(std::string_view text, unsigned low, unsigned high, unsigned& value)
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
bool readListen(const std::string& text, ServerSettings& settings)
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

std::string defaultListen()
{
    const ServerSettings defaults;
    return formatHostPort(defaults.listenAddress, defaults.port);
}

bool readDatabase(const std::string& text, ServerSettings& settings)
{
    if (text.empty())
        return false;
    settings.databasePath = text;
    return true;
}

bool readTrustedRange(const std::string& text, ServerSettings& settings)
{
    const auto range = parseAddressRange(text);
    // Trusting every address lets every caller forge its own and step out of the
    // per-address limit.
    if (!range || range->prefixLength == 0)
        return false;
    settings.trustedProxies.add(*range);
    return true;
}

bool readForwardedHeader(const std::string& text, ServerSettings& settings)
{
    if (equalsNoCase(text, "X-Forwarded-For"))
        settings.forwardedHeader = ForwardedHeader::ForwardedFor;
    else if (equalsNoCase(text, "X-Real-IP"))
        settings.forwardedHeader = ForwardedHeader::RealIp;
    else
        return false;
    return true;
}

std::string defaultForwardedHeader()
{
    return ServerSettings{}.forwardedHeader == ForwardedHeader::RealIp ? "X-Real-IP" : "X-Forwarded-For";
}

constexpr OptionRow kOptionRows[] = {
    {.name = "--listen",
     .valueName = "ADDR:PORT",
     .help = "numeric address and port to listen on, [::1]:8600 for IPv6; port 0 picks a free one",
     .read = readListen,
     .wants = "a numeric ADDR:PORT such as 127.0.0.1:8600",
     .shownDefault = defaultListen},
    {.name = "--ip2region",
     .valueName = "FILE",
     .help = "ip2region database (ip2region.db); without it every public address is placed as unknown",
     .read = readDatabase,
     .wants = "a file name"},
    {.name = "--trust-proxy",
     .valueName = "CIDR",
     .help = "believe the forwarding header from peers in this range (repeatable, e.g. 127.0.0.1/32)",
     .read = readTrustedRange,
     .wants =
         "an address or ADDRESS/PREFIX with a prefix above 0 (a /0 lets every caller forge its address)"},
    {.name = "--real-ip-header",
     .valueName = "NAME",
     .help = "the one header trusted proxies name the caller in: X-Forwarded-For (read from the right) or "
             "X-Real-IP; the other is ignored",
     .read = readForwardedHeader,
     .wants = "X-Forwarded-For or X-Real-IP",
     .shownDefault = defaultForwardedHeader},
    {.name = "--timeout",
     .valueName = "SECONDS",
     .help = "close a connection over which nothing moves for this long",
     .number = &ServerSettings::timeoutSeconds,
     .low = 1,
     .high = kMaxTimeoutSeconds},
    {.name = "--head-timeout",
     .valueName = "SECONDS",
     .help = "close a connection whose request head has not all arrived this long after the connection "
             "opened or after its previous answer",
     .number = &ServerSettings::headTimeoutSeconds,
     .low = 1,
     .high = kMaxTimeoutSeconds},
    {.name = "--max-connections",
     .valueName = "N",
     .help = "open connections in all",
     .number = &ServerSettings::connectionLimit,
     .low = 1,
     .high = kMaxConnections},
    {.name = "--max-per-address",
     .valueName = "N",
     .help = "open connections per caller address, trusted proxies exempt; 0 for no limit",
     .number = &ServerSettings::perAddressLimit,
     .low = 0,
     .high = kMaxConnections},
    {.name = "--ipv6-prefix",
     .valueName = "BITS",
     .help = "IPv6 callers share --max-per-address per network of this prefix length",
     .number = &ServerSettings::ipv6LimitPrefix,
     .low = kMinIpv6LimitPrefix,
     .high = kMaxIpv6LimitPrefix},
    {.name = "--threads",
     .valueName = "N",
     .help = "worker threads",
     .number = &ServerSettings::threads,
     .low = 1,
     .high = kMaxThreads,
     .zeroDefaultMeans = "one per core"},
    {.name = "--help", .help = "show this text and exit", .action = Options::Action::Help},
    {.name = "--version", .help = "show the version and exit", .action = Options::Action::Version},
};

const OptionRow* findRow(std::string_view name)
{
    for (const auto& row : kOptionRows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// The description of a row as --help shows it: its help, then range and default.
std::string describe(const OptionRow& row)
{
    std::string text(row.help);
    if (row.number != nullptr) {
        const unsigned fallback = ServerSettings{}.*row.number;
        const std::string shown = fallback == 0 && !row.zeroDefaultMeans.empty()
                                      ? std::string(row.zeroDefaultMeans)
                                      : std::to_string(fallback);
        text +=
            " (" + std::to_string(row.low) + " to " + std::to_string(row.high) + "; default " + shown + ")";
    } else if (row.shownDefault != nullptr) {
        text += " (default " + row.shownDefault() + ")";
    }
    return text;
}

// Appends `text` word by word, starting at `column` of the current line and
// continuing on lines indented to kHelpColumn.
void appendWrapped(std::string& out, std::string_view text, std::size_t column)
{
    bool lineHasWord = false;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (lineHasWord && column + 1 + word.size() > kHelpWidth) {
            out += '\n';
            out.append(kHelpColumn, ' ');
            column = kHelpColumn;
            lineHasWord = false;
        }
        if (lineHasWord) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineHasWord = true;
    }
    out += '\n';
}

Failure badValue(const OptionRow& row, const std::string& value)
{
    const std::string wants = row.number != nullptr ? "a whole number from " + std::to_string(row.low) +
                                                          " to " + std::to_string(row.high)
                                                    : std::string(row.wants);
    return Failure{std::string(row.name) + " wants " + wants + ", not: " + value};
}

} // namespace

std::string usageText()
{
    std::string text = "Usage: morvale-lookupd [OPTION]...\n"
                       "Answers the four lookup pages of Morvale with the caller's address and place.\n"
                       "\n";
    for (const auto& row : kOptionRows) {
        std::string left = "  " + std::string(row.name);
        if (!row.valueName.empty())
            left += " " + std::string(row.valueName);
        text += left;
        if (left.size() + 1 >= kHelpColumn) {
            text += '\n';
            left.clear();
        }
        text.append(kHelpColumn - left.size(), ' ');
        appendWrapped(text, describe(row), kHelpColumn);
    }
    text += "\n"
            "The bound address is printed on standard output once listening; errors go\n"
            "to standard error. No access log is written. SIGHUP is ignored. Exit status:\n"
            "0 after SIGINT or SIGTERM, 1 when the address cannot be used, 2 for a bad\n"
            "option, an unreadable database or a missing code page 936 conversion.\n";
    return text;
}

Outcome<Options> parseOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        const auto equals = name.find('=');
        const bool inlineValue = name.starts_with("--") && equals != std::string::npos;
        if (inlineValue) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const OptionRow* row = findRow(name);
        if (row == nullptr)
            return Failure{"unknown option: " + name + " (see --help)"};
        if (row->action != Options::Action::Serve)
            return Options{row->action, {}};
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                return Failure{"option " + name + " needs a value"};
            value = arguments[++i];
        }

        const bool good = row->number != nullptr
                              ? parseNumber(value, row->low, row->high, options.settings.*row->number)
                              : row->read(value, options.settings);
        if (!good)
            return badValue(*row, value);
    }
    for (const auto& range : options.settings.trustedProxies.ranges()) {
        if (range.prefixLength < (range.network.isV6 ? kWideIpv6Prefix : kWideIpv4Prefix))
            options.warnings.push_back("--trust-proxy " + formatIpAddress(range.network) + "/" +
                                       std::to_string(range.prefixLength) +
                                       " is very wide: every address in it can name any caller");
    }
    return options;
}

} // namespace morvale::lookupd
