// Prints what the host queries report, one fact a line, for the tests that run it
// under Wine inside namespaces that they make:
//   adapter 1|description|MAC|address|mask|gateway|WINS|DHCP   (one line each)
//   host-name NAME
//   local-addresses A,B,...

#include "host/adapters.h"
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
    for (const auto& record : queryAdapters()) {
        out += "adapter " + std::to_string(record.index);
        for (const Text* field :
             {&record.description, &record.macAddress, &record.ipAddress, &record.subnetMask, &record.gateway,
              &record.winsServer, &record.dhcpServer}) {
            out += '|';
            out += field->view();
        }
        out += '\n';
    }
    out += "host-name " + std::string(getHostName().view()) + "\n";
    std::string addresses;
    for (const auto& address : getLocalAddresses())
        addresses += (addresses.empty() ? "" : ",") + std::string(address.view());
    out += "local-addresses " + addresses + "\n";
    releaseServices();

    // Bytes as they are: no line ending translated.
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
