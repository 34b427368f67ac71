#include "text/text.h"

#include "text/ascii.h"
#include "text/runtime_fault.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

// The block scan needs SSE2. Machines without it, and builds that ask for the
// portable search to test it (MORVALE_PORTABLE_TEXT_SEARCH), scan candidate by
// candidate.
#if defined(__SSE2__) && !defined(MORVALE_PORTABLE_TEXT_SEARCH)
#define MORVALE_TEXT_BLOCK_SCAN 1
#include <emmintrin.h>
#endif

namespace morvale {

/// Builds a result text; storage that cannot be had ends in the memory fault.
class TextBuilder {
public:
    /// `capacity` is counted in 64 bits, so that no sum of lengths can wrap around
    /// even where std::size_t is 32 bits wide.
    explicit TextBuilder(std::uint64_t capacity)
    {
        if (capacity > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            raiseAllocationFault(capacity);
        try {
            m_text.m_bytes.reserve(static_cast<std::size_t>(capacity));
        } catch (const std::bad_alloc&) {
            raiseAllocationFault(capacity);
        }
    }

    void append(const char* bytes, std::size_t count) { m_text.m_bytes.append(bytes, count); }
    void append(std::string_view bytes) { m_text.m_bytes.append(bytes); }
    Text take() { return std::move(m_text); }

private:
    Text m_text;
};

namespace {

constexpr unsigned char kFirstWideByte = 0x80;

/// Matches a replacement remembers between its counting and building passes; bounds
/// the memory a text of tiny repeated matches can claim (8 bytes a match).
constexpr std::size_t kRememberedMatches = std::size_t{1} << 16;

inline unsigned char byteAt(const char* p)
{
    return static_cast<unsigned char>(*p);
}

/// Bytes a character starting with `lead` occupies (the block scan finds them from masks).
[[maybe_unused]] inline std::size_t characterWidth(unsigned char lead)
{
    return lead >= kFirstWideByte ? 2 : 1;
}

bool equalAt(const char* at, std::string_view needle, bool ignoreCase)
{
    return ignoreCase ? equalsNoCase(std::string_view(at, needle.size()), needle)
                      : std::memcmp(at, needle.data(), needle.size()) == 0;
}

#if defined(MORVALE_TEXT_BLOCK_SCAN)

/// The block scan looks at this many candidates at once: one bit each in a 64-bit mask.
constexpr std::size_t kBlockBytes = 64;

/// How far ahead of the block being scanned its bytes are asked for. Large pages
/// come from main memory, and without the hint the scan waits on each block's
/// bytes; sixteen blocks ahead keeps the memory busy. Near the end of the text
/// the hint stays on its last byte.
constexpr std::size_t kPrefetchBytes = 16 * kBlockBytes;

/// Finds the bytes equal to one byte of the sub-text in 16 bytes. When case is
/// ignored and the byte is a letter, setting bit 0x20 of each byte first makes
/// both cases of that letter equal to its lower case, and no other byte.
class ByteMatcher {
public:
    ByteMatcher(unsigned char byte, bool ignoreCase)
    {
        const unsigned char lower = ignoreCase ? foldAscii(byte) : byte;
        const bool letter = ignoreCase && lower >= 'a' && lower <= 'z';
        m_target = _mm_set1_epi8(static_cast<char>(lower));
        m_caseBit = _mm_set1_epi8(static_cast<char>(letter ? 0x20 : 0));
    }

    std::uint64_t match(__m128i bytes) const
    {
        const __m128i equal = _mm_cmpeq_epi8(_mm_or_si128(bytes, m_caseBit), m_target);
        return static_cast<unsigned>(_mm_movemask_epi8(equal));
    }

private:
    __m128i m_target;
    __m128i m_caseBit;
};

/// Masks of one block: bit i stands for the byte at offset i.
struct BlockMasks {
    std::uint64_t high;      ///< bytes of 0x80 or above
    std::uint64_t candidate; ///< first byte matches here and last byte n - 1 further on
};

/// `block` holds the candidates' bytes and `lastBlock` the bytes n - 1 further on.
BlockMasks blockMasks(const char* block, const char* lastBlock, const ByteMatcher& first,
                      const ByteMatcher& last)
{
    BlockMasks masks{0, 0};
    for (std::size_t part = 0; part < kBlockBytes / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const __m128i lastBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastBlock + 16 * part));
        const unsigned shift = static_cast<unsigned>(16 * part);
        masks.high |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes))) << shift;
        masks.candidate |= (first.match(bytes) & last.match(lastBytes)) << shift;
    }
    return masks;
}

/// Mask of the second bytes of two-byte characters in a block, from its high bytes.
/// `carry` is 1 when the block's first byte is a second byte, and comes out as 1
/// when the next block's first byte is. A high byte that is itself a second byte
/// starts nothing, so in a run of high bytes every other one is a second byte,
/// counted from the run's first lead; the carry of an addition finds where each
/// run starts without a loop over its bytes.
std::uint64_t secondBytes(std::uint64_t high, std::uint64_t& carry)
{
    constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;
    const std::uint64_t leads = high & ~carry;
    const std::uint64_t followsLead = (leads << 1) | carry;
    const std::uint64_t oddRunStarts = leads & ~kEvenBits & ~followsLead;
    std::uint64_t evenRunStarts = 0;
    carry = __builtin_add_overflow(oddRunStarts, leads, &evenRunStarts) ? 1 : 0;
    return (kEvenBits ^ (evenRunStarts << 1)) & followsLead;
}

/// The first of `candidates` (bit i stands for offset `pos + i`) at which
/// `needle` starts, or npos.
std::size_t firstMatch(const char* base, std::size_t pos, std::uint64_t candidates, std::string_view needle,
                       bool ignoreCase)
{
    while (candidates != 0) {
        const std::size_t at = pos + static_cast<std::size_t>(__builtin_ctzll(candidates));
        if (equalAt(base + at, needle, ignoreCase))
            return at;
        candidates &= candidates - 1;
    }
    return std::string_view::npos;
}

/// Scans `hay` from `from`, a character start, for `needle` a block at a time: a
/// candidate is a character start whose byte matches the sub-text's first byte and
/// whose byte n - 1 further on matches its last byte; only candidates are compared
/// in full. Every block ends at or before the last candidate that still leaves
/// room for the sub-text.
std::size_t blockScan(std::string_view hay, std::size_t from, std::string_view needle, bool ignoreCase)
{
    const std::size_t n = needle.size();
    const std::size_t total = hay.size();
    const char* base = hay.data();
    const ByteMatcher first(byteAt(needle.data()), ignoreCase);
    const ByteMatcher last(byteAt(needle.data() + n - 1), ignoreCase);
    std::size_t pos = from;
    std::uint64_t carry = 0;
    while (total - pos >= kBlockBytes + n - 1) {
        __builtin_prefetch(base + std::min(pos + kPrefetchBytes, total - 1));
        const BlockMasks masks = blockMasks(base + pos, base + pos + n - 1, first, last);
        const std::uint64_t seconds = secondBytes(masks.high, carry);
        const std::size_t at = firstMatch(base, pos, masks.candidate & ~seconds, needle, ignoreCase);
        if (at != std::string_view::npos)
            return at;
        pos += kBlockBytes;
    }
    // Fewer than kBlockBytes candidates are left. Their bytes are copied into padded
    // blocks so that the same masks apply, and candidates without room for the
    // sub-text are masked off.
    if (total - pos < n)
        return std::string_view::npos;
    const std::size_t candidatesLeft = total - pos - n + 1;
    alignas(16) char block[kBlockBytes] = {};
    alignas(16) char lastBlock[kBlockBytes] = {};
    std::memcpy(block, base + pos, std::min(kBlockBytes, total - pos));
    std::memcpy(lastBlock, base + pos + n - 1, candidatesLeft);
    const BlockMasks masks = blockMasks(block, lastBlock, first, last);
    const std::uint64_t seconds = secondBytes(masks.high, carry);
    const std::uint64_t inRoom = (std::uint64_t{1} << candidatesLeft) - 1;
    return firstMatch(base, pos, masks.candidate & ~seconds & inRoom, needle, ignoreCase);
}

#else

/// Scans `hay` from `from`, a character start, candidate by candidate (whole
/// characters) for `needle`. Returns the 0-based offset of the first match, or npos.
std::size_t characterScan(std::string_view hay, std::size_t from, std::string_view needle, bool ignoreCase)
{
    const std::size_t n = needle.size();
    const std::size_t total = hay.size();
    std::size_t pos = from;
    // A lead byte that is the last byte of the text steps past the end: `pos < total`
    // ends the search there instead of letting `total - pos` wrap around.
    while (pos < total && total - pos >= n) {
        if (equalAt(hay.data() + pos, needle, ignoreCase))
            return pos;
        pos += characterWidth(byteAt(hay.data() + pos));
    }
    return std::string_view::npos;
}

#endif

/// The 0-based offset of the first match of `needle` in `hay` at or after `from`
/// (a character start), or npos; an empty needle matches nowhere.
std::size_t scanFor(std::string_view hay, std::size_t from, std::string_view needle, bool ignoreCase)
{
    if (needle.empty() || from >= hay.size() || hay.size() - from < needle.size())
        return std::string_view::npos;
#if defined(MORVALE_TEXT_BLOCK_SCAN)
    return blockScan(hay, from, needle, ignoreCase);
#else
    return characterScan(hay, from, needle, ignoreCase);
#endif
}

} // namespace

Text::Text(std::string_view bytes)
{
    const std::size_t end = bytes.find('\0');
    const std::string_view kept = end == std::string_view::npos ? bytes : bytes.substr(0, end);
    TextBuilder builder(kept.size());
    builder.append(kept);
    *this = builder.take();
}

Text::Text(const Text& other)
{
    TextBuilder builder(other.m_bytes.size());
    builder.append(other.view());
    *this = builder.take();
}

Text& Text::operator=(const Text& other)
{
    if (this != &other)
        *this = Text(other);
    return *this;
}

Text bytesToText(const Bytes& bytes)
{
    return Text(bytes.view());
}

Int textLength(const Text& text)
{
    return text.length();
}

Int findText(const Text& text, const Text& sub, Int start, bool ignoreCase)
{
    const Int length = text.length();
    const Int offset = start < 1 ? 0 : start - 1;
    if (offset >= length)
        return -1;
    if (sub.empty())
        return 1;
    const std::size_t found = scanFor(text.view(), static_cast<std::size_t>(offset), sub.view(), ignoreCase);
    return found == std::string_view::npos ? -1 : static_cast<Int>(found) + 1;
}

Text textLeft(const Text& text, Int count)
{
    if (count <= 0)
        return Text();
    if (count >= text.length())
        return text;
    return Text(text.view().substr(0, static_cast<std::size_t>(count)));
}

Text textMid(const Text& text, Int start, Int count)
{
    const Int length = text.length();
    if (start < 1 || start > length || count <= 0)
        return Text();
    return Text(text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

Text replaceSubtext(const Text& text, const Text& sub, const Text& replacement, Int start, Int count,
                    bool caseSensitive)
{
    if (start < 1)
        start = 1;
    if (text.empty() || sub.empty() || start > text.length() || count == 0)
        return text;

    const std::string_view hay = text.view();
    const std::string_view needle = sub.view();
    const bool ignoreCase = !caseSensitive;
    const std::size_t from = static_cast<std::size_t>(start - 1);
    const std::size_t limit = count < 0 ? std::string_view::npos : static_cast<std::size_t>(count);

    // Count first so the result is allocated once at its final size. After a match the
    // scan resumes right behind the matched bytes, as the building pass below does.
    // The first matches are remembered so the building pass need not scan for them
    // again; past kRememberedMatches it scans on from the last remembered one.
    std::vector<std::size_t> remembered;
    std::size_t matches = 0;
    for (std::size_t pos = scanFor(hay, from, needle, ignoreCase); pos != std::string_view::npos;
         pos = scanFor(hay, pos + needle.size(), needle, ignoreCase)) {
        if (remembered.size() < kRememberedMatches)
            remembered.push_back(pos);
        if (++matches == limit)
            break;
    }
    if (matches == 0)
        return text;

    const std::uint64_t size = std::uint64_t{hay.size()} - std::uint64_t{matches} * needle.size() +
                               std::uint64_t{matches} * replacement.view().size();
    TextBuilder builder(size);
    builder.append(hay.substr(0, from));
    std::size_t copied = from;
    for (std::size_t done = 0; done < matches; ++done) {
        const std::size_t pos =
            done < remembered.size() ? remembered[done] : scanFor(hay, copied, needle, ignoreCase);
        builder.append(hay.substr(copied, pos - copied));
        builder.append(replacement.view());
        copied = pos + needle.size();
    }
    builder.append(hay.substr(copied));
    return builder.take();
}

Text concatText(std::initializer_list<std::reference_wrapper<const Text>> parts)
{
    std::uint64_t size = 0;
    for (const Text& part : parts)
        size += part.view().size();
    TextBuilder builder(size);
    for (const Text& part : parts)
        builder.append(part.view());
    return builder.take();
}

} // namespace morvale
