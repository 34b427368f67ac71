#include "net/body_length.h"

#include "net/http_read_file.h"

namespace morvale {

std::optional<std::size_t> announcedBodyLength(std::optional<std::string_view> contentLength)
{
    if (!contentLength || contentLength->empty())
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : *contentLength) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Anything beyond the cap is as good as endless; stop counting before overflow.
        if (value <= kMaxBodyBytes)
            value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

std::size_t keptBodyBytes(std::optional<std::size_t> announced)
{
    return announced && *announced < kMaxBodyBytes ? *announced : kMaxBodyBytes;
}

} // namespace morvale
