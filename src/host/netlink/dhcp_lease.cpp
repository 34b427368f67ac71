#include "host/netlink/dhcp_lease.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include <arpa/inet.h>

namespace morvale {
namespace {

/// Lease files stay small; dhclient's grows by appending, so its newest part is the tail.
constexpr std::uintmax_t kMaxLeaseFileBytes = 1 << 20;
/// Bounds the work in a lease directory that something has filled with junk.
constexpr std::size_t kMaxLeaseFilesPerDirectory = 256;

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// The canonical dotted-decimal form of `text`, or empty when it is not an IPv4 address.
std::string canonicalIpv4(std::string_view text)
{
    const std::string copy(trim(text));
    in_addr address{};
    if (inet_pton(AF_INET, copy.c_str(), &address) != 1)
        return {};
    char buffer[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, buffer, sizeof buffer) ? buffer : "";
}

template <typename Visit> void forEachLine(std::string_view content, Visit visit)
{
    while (!content.empty()) {
        const auto end = content.find('\n');
        visit(trim(content.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        content.remove_prefix(end + 1);
    }
}

/// The file's content, or its last kMaxLeaseFileBytes; nothing when unreadable.
std::optional<std::string> readLeaseFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const auto keep = std::min(size, kMaxLeaseFileBytes);
    in.seekg(static_cast<std::streamoff>(size - keep));
    std::string content(static_cast<std::size_t>(keep), '\0');
    in.read(content.data(), static_cast<std::streamsize>(keep));
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content;
}

/// Regular files of `directory` whose names `wanted` accepts, sorted by name.
template <typename Accept>
std::vector<std::filesystem::path> leaseFilesIn(const std::filesystem::path& directory, Accept wanted)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (files.size() >= kMaxLeaseFilesPerDirectory)
            break;
        if (wanted(it->path().filename().string()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The dhclient statements of a lease block that are read, each with the blank
// that ends its keyword (so that "interface" does not match "interfaces").
constexpr std::string_view kInterfaceStatement = "interface ";
constexpr std::string_view kFixedAddressStatement = "fixed-address ";
constexpr std::string_view kServerStatement = "option dhcp-server-identifier ";

/// The value of a dhclient statement such as `fixed-address 10.0.0.5;`.
std::string_view statementValue(std::string_view line, std::string_view keyword)
{
    if (!line.starts_with(keyword))
        return {};
    std::string_view value = trim(line.substr(keyword.size()));
    if (!value.empty() && value.back() == ';')
        value.remove_suffix(1);
    value = trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

LeaseRecord parseKeyValueLease(std::string_view content)
{
    LeaseRecord record;
    forEachLine(content, [&](std::string_view line) {
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            return;
        const auto key = trim(line.substr(0, equals));
        const auto value = line.substr(equals + 1);
        if (key == "ADDRESS")
            record.address = canonicalIpv4(value);
        else if (key == "SERVER_ADDRESS")
            record.server = canonicalIpv4(value);
    });
    return record;
}

std::vector<LeaseRecord> parseDhclientLeases(std::string_view content)
{
    std::vector<LeaseRecord> records;
    std::optional<LeaseRecord> open;
    forEachLine(content, [&](std::string_view line) {
        if (line.starts_with("lease") && line.ends_with("{")) {
            open = LeaseRecord{}; // an unclosed block before it is a torn write
            return;
        }
        if (!open)
            return;
        if (line == "}") {
            records.push_back(std::move(*open));
            open.reset();
        } else if (line.starts_with(kInterfaceStatement)) {
            open->interfaceName = statementValue(line, kInterfaceStatement);
        } else if (line.starts_with(kFixedAddressStatement)) {
            open->address = canonicalIpv4(statementValue(line, kFixedAddressStatement));
        } else if (line.starts_with(kServerStatement)) {
            open->server = canonicalIpv4(statementValue(line, kServerStatement));
        }
    });
    return records;
}

std::string pickLeaseServer(const std::vector<LeaseRecord>& records, std::string_view interfaceName,
                            std::string_view address)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->server.empty())
            continue;
        if (!it->interfaceName.empty() && it->interfaceName != interfaceName)
            continue;
        if (!it->address.empty() && it->address != address)
            continue;
        return it->server;
    }
    return {};
}

std::string findDhcpServer(const std::filesystem::path& root, int ifindex, const std::string& interfaceName,
                           const std::string& address)
{
    // systemd-networkd keeps one lease per interface index.
    if (const auto content = readLeaseFile(root / "run/systemd/netif/leases" / std::to_string(ifindex))) {
        auto record = parseKeyValueLease(*content);
        if (const auto server = pickLeaseServer({record}, interfaceName, address); !server.empty())
            return server;
    }

    // NetworkManager names its lease files "<client>-<connection uuid>-<interface>.lease".
    const std::string managerTail = "-" + interfaceName + ".lease";
    for (const auto& path : leaseFilesIn(root / "var/lib/NetworkManager", [&](const std::string& name) {
             return name.ends_with(managerTail) &&
                    (name.starts_with("internal-") || name.starts_with("dhclient-"));
         })) {
        const auto content = readLeaseFile(path);
        if (!content)
            continue;
        std::vector<LeaseRecord> records;
        if (path.filename().string().starts_with("internal-"))
            records.push_back(parseKeyValueLease(*content));
        else
            records = parseDhclientLeases(*content);
        if (const auto server = pickLeaseServer(records, interfaceName, address); !server.empty())
            return server;
    }

    // dhclient run by ifupdown: dhclient.leases, dhclient.<if>.leases, dhclient-<if>.leases...
    for (const auto& path : leaseFilesIn(root / "var/lib/dhcp", [](const std::string& name) {
             return name.starts_with("dhclient") && !name.starts_with("dhclient6") &&
                    (name.ends_with(".leases") || name.ends_with(".lease"));
         })) {
        const auto content = readLeaseFile(path);
        if (!content)
            continue;
        if (const auto server = pickLeaseServer(parseDhclientLeases(*content), interfaceName, address);
            !server.empty())
            return server;
    }
    return {};
}

} // namespace morvale
