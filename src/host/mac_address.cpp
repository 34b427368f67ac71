#include "host/mac_address.h"

#include <array>

namespace morvale {

Text formatMacAddress(std::span<const std::uint8_t> address)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::array<std::uint8_t, kMacAddressBytes> shown{};
    for (std::size_t i = 0; i < shown.size() && i < address.size(); ++i)
        shown[i] = address[i];

    std::string out;
    out.reserve(kMacAddressBytes * 3 - 1);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            out.push_back('-');
        out.push_back(kHexDigits[shown[i] >> 4]);
        out.push_back(kHexDigits[shown[i] & 0x0F]);
    }
    return Text(out);
}

} // namespace morvale
