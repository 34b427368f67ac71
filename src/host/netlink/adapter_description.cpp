#include "host/netlink/adapter_description.h"

#include "host/netlink/host_libraries.h"

#include <cstring>
#include <memory>

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morvale {
namespace {

/// Room for a link-layer type name from libnl ("ether", "ieee802.11"...).
constexpr std::size_t kLinkTypeNameBytes = 64;

// Both are made only by the loaded library.
struct UdevFree {
    void operator()(udev* handle) const { udevLibrary()->unref(handle); }
};
struct UdevDeviceFree {
    void operator()(udev_device* device) const { udevLibrary()->deviceUnref(device); }
};

/// The model name the hardware database gives the link's device. The device is
/// looked up by name in /sys, which shows the links of the namespace that mounted
/// it; the index check keeps a same-named link of another namespace out.
std::string hardwareModelOf(const LinkFacts& link)
{
    const UdevLibrary* const library = udevLibrary();
    if (library == nullptr)
        return {};
    std::unique_ptr<udev, UdevFree> context(library->newContext());
    if (!context)
        return {};
    std::unique_ptr<udev_device, UdevDeviceFree> device(
        library->deviceNewFromSubsystemSysname(context.get(), "net", link.name.c_str()));
    if (!device)
        return {};
    const char* ifindex = library->deviceGetSysattrValue(device.get(), "ifindex");
    if (ifindex == nullptr || std::to_string(link.ifindex) != ifindex)
        return {};
    const char* model = library->deviceGetPropertyValue(device.get(), "ID_MODEL_FROM_DATABASE");
    return model ? model : "";
}

/// The driver name that the link's ethtool interface reports in this namespace.
std::string driverOf(const LinkFacts& link)
{
    if (link.name.empty() || link.name.size() >= IFNAMSIZ)
        return {};
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, link.name.c_str(), link.name.size());
    request.ifr_data = reinterpret_cast<char*>(&info);
    const int rc = ioctl(fd, SIOCETHTOOL, &request);
    close(fd);
    if (rc < 0)
        return {};
    return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
}

std::string linkTypeOf(const LinkFacts& link)
{
    const NetlinkLibrary* const library = netlinkLibrary();
    if (library == nullptr)
        return {};
    char buffer[kLinkTypeNameBytes] = {};
    library->llproto2str(static_cast<int>(link.arpType), buffer, sizeof buffer);
    return buffer;
}

} // namespace

std::string composeDescription(const DescriptionSources& sources, const std::string& interfaceName)
{
    std::string name = kUnknownAdapterName;
    for (const std::string* source :
         {&sources.hardwareModel, &sources.driver, &sources.kind, &sources.linkType}) {
        if (!source->empty()) {
            name = *source;
            break;
        }
    }
    return name + " (" + interfaceName + ")";
}

DescriptionSources describeLink(const LinkFacts& link)
{
    DescriptionSources sources;
    sources.hardwareModel = hardwareModelOf(link);
    if (sources.hardwareModel.empty())
        sources.driver = driverOf(link);
    sources.kind = link.kind;
    sources.linkType = linkTypeOf(link);
    return sources;
}

} // namespace morvale
