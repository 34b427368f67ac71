#include "net/read_chunk_size.h"

namespace morvale {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::size_t readChunkSize(std::optional<std::string_view> contentLength)
{
    if (!contentLength || contentLength->size() + 1 > kContentLengthBufferBytes)
        return kDefaultReadChunk;
    std::string_view text = *contentLength;
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Counting stops once past the cap, so no digit string can overflow.
    std::size_t value = 0;
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        if (value <= kMaxReadChunk)
            value = value * 10 + static_cast<std::size_t>(text.front() - '0');
    }
    if (negative || value == 0)
        return kDefaultReadChunk;
    return value >= kMaxReadChunk ? kMaxReadChunk : value + 1;
}

} // namespace morvale
