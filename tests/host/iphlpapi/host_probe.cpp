// Prints what the host queries report, one fact a line, for the tests that run it
// under Wine inside namespaces that they make:
//   adapter 1|description|MAC|address|mask|gateway|WINS|DHCP   (one line each)
//   host-name NAME
//   local-addresses A,B,...

#include "host/adapters.h"
#include "host/host_facts_text.h"
#include "host/host_name.h"
#include "host/local_addresses.h"
#include "text/services.h"

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>

int main()
{
    using namespace morvale;
    std::string out;
    for (const auto& record : queryAdapters())
        out += "adapter " + testing::renderRecord(record) + "\n";
    out += "host-name " + std::string(getHostName().view()) + "\n";
    out += "local-addresses " + testing::joined(getLocalAddresses()) + "\n";
    releaseServices();

    // Bytes as they are: no line ending translated.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
