#include "byte_literals.h"

#include <cstdio>
#include <stdexcept>

namespace morvale::testing {

std::string hexBytes(std::string_view pairs)
{
    std::string bytes;
    std::size_t i = 0;
    while (i < pairs.size()) {
        if (pairs[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= pairs.size())
            throw std::invalid_argument("odd number of hex digits");
        bytes.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

std::string toHex(std::string_view bytes)
{
    std::string out;
    char pair[4];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        if (!out.empty())
            out.push_back(' ');
        out.append(pair);
    }
    return out;
}

} // namespace morvale::testing
