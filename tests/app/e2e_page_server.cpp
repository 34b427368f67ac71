// The lookup pages for the end-to-end test, on a fixed loopback port that the test
// program is built to ask: e2e_page_server <port> <pages folder>. It answers the
// four lookup paths with the fixture pages, anything else with 404, one request
// per connection, until it is terminated. It prints "ready" once it listens.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

/// Largest request head we read; the lookups send a few hundred bytes.
constexpr std::size_t kMaxHeadBytes = 16384;
/// Connections that may wait to be accepted.
constexpr int kBacklog = 16;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readHead(int fd)
{
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHeadBytes) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

void writeAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + sent, bytes.size() - sent);
        if (put <= 0)
            return;
        sent += static_cast<std::size_t>(put);
    }
}

std::string response(int status, const std::string& reason, const std::string& body)
{
    std::ostringstream out;
    out << "HTTP/1.0 " << status << ' ' << reason << "\r\nContent-Type: text/html\r\nContent-Length: "
        << body.size() << "\r\nConnection: close\r\n\r\n"
        << body;
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: e2e_page_server <port> <pages folder>\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string folder = argv[2];
    const std::map<std::string, std::string> pages = {
        {"/ip2city.asp", readFile(folder + "/address_primary_expected.html")},
        {"/templates/ipv6man/?id='ipv6'/></iframe>", readFile(folder + "/address_backup_expected.html")},
        {"/", readFile(folder + "/location_primary_expected.html")},
        {"/ip/index.asp", readFile(folder + "/location_backup_expected.html")},
    };
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, kBacklog) != 0) {
        std::perror("e2e_page_server: listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const std::string head = readHead(fd);
        // The request line is "GET <target> HTTP/1.x".
        const std::size_t start = head.find(' ');
        const std::size_t end = start == std::string::npos ? start : head.find(' ', start + 1);
        const std::string target =
            end == std::string::npos ? std::string() : head.substr(start + 1, end - start - 1);
        const auto page = pages.find(target);
        writeAll(fd, page != pages.end() ? response(200, "OK", page->second)
                                         : response(404, "Not Found", "no such page"));
        close(fd);
    }
}
