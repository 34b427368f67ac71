// findText and replaceSubtext checked against a plain model of their rules on many
// generated texts. The texts are long enough to cross the block boundaries of any
// vectorised search, and dense in bytes of 0x80 or above, so that runs of two-byte
// characters meet those boundaries at both parities.

#include "byte_literals.h"
#include "text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <string_view>

namespace morvale {
namespace {

/// Cases per check: enough to hit every boundary parity many times, fast under ASan.
constexpr int kCases = 20000;
/// Longest generated text; several 64-byte blocks.
constexpr int kMaxTextBytes = 300;
/// Failures reported before a check gives up, to keep the log readable.
constexpr int kMaxReported = 5;

bool modelEqual(unsigned char a, unsigned char b, bool ignoreCase)
{
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    return ignoreCase ? fold(a) == fold(b) : a == b;
}

bool modelMatchesAt(std::string_view text, std::size_t pos, std::string_view sub, bool ignoreCase)
{
    for (std::size_t i = 0; i < sub.size(); ++i) {
        if (!modelEqual(static_cast<unsigned char>(text[pos + i]), static_cast<unsigned char>(sub[i]),
                        ignoreCase))
            return false;
    }
    return true;
}

Int modelFind(std::string_view text, std::string_view sub, Int start, bool ignoreCase)
{
    const std::size_t length = text.size();
    const std::size_t s = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (s >= length)
        return -1;
    if (sub.empty())
        return 1;
    std::size_t pos = s;
    while (length - pos >= sub.size()) {
        if (modelMatchesAt(text, pos, sub, ignoreCase))
            return static_cast<Int>(pos + 1);
        if (static_cast<unsigned char>(text[pos]) >= 0x80) {
            if (pos == length - 1)
                return -1;
            pos += 2;
        } else {
            pos += 1;
        }
    }
    return -1;
}

std::string modelReplace(std::string_view text, std::string_view sub, std::string_view replacement, Int start,
                         Int count, bool caseSensitive)
{
    if (start < 1)
        start = 1;
    const std::size_t length = text.size();
    if (length == 0 || sub.empty() || static_cast<std::size_t>(start) > length || count == 0)
        return std::string(text);
    std::string out(text.substr(0, static_cast<std::size_t>(start) - 1));
    std::size_t pos = static_cast<std::size_t>(start) - 1;
    while (pos < length) {
        if (length - pos < sub.size()) {
            out.append(text.substr(pos));
            break;
        }
        if (modelMatchesAt(text, pos, sub, !caseSensitive)) {
            out.append(replacement);
            pos += sub.size();
            if (count > 0 && --count == 0) {
                out.append(text.substr(pos));
                break;
            }
            continue;
        }
        const std::size_t width = static_cast<unsigned char>(text[pos]) >= 0x80 ? 2 : 1;
        out.append(text.substr(pos, std::min(width, length - pos)));
        pos += width;
    }
    return out;
}

/// Generates texts over a small alphabet of letters in both cases, signs that sit
/// 0x20 away from letters, and lead bytes, with a varying share of lead bytes.
class CaseGenerator {
public:
    std::string text()
    {
        static constexpr std::string_view kLow = "aAbB@`xX";
        static constexpr std::string_view kHigh = "\x80\xB0\xD6\xFF";
        const int length = pick(0, kMaxTextBytes);
        const int highPercent = std::array{0, 20, 50, 90}[static_cast<std::size_t>(pick(0, 3))];
        std::string out;
        for (int i = 0; i < length; ++i) {
            const std::string_view from = pick(1, 100) <= highPercent ? kHigh : kLow;
            out.push_back(from[static_cast<std::size_t>(pick(0, static_cast<int>(from.size()) - 1))]);
        }
        return out;
    }

    /// Mostly a piece of `text` (so matches happen, also on second bytes), sometimes
    /// a fresh string.
    std::string sub(const std::string& text)
    {
        const int length = pick(0, 4);
        if (text.size() >= static_cast<std::size_t>(length) && pick(0, 3) != 0) {
            const int at = pick(0, static_cast<int>(text.size()) - length);
            return text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
        }
        std::string out = this->text();
        return out.substr(0, std::min(out.size(), static_cast<std::size_t>(length)));
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random{20261212};
};

TEST(TextModel, FindTextAgreesWithTheRules)
{
    CaseGenerator generate;
    int reported = 0;
    for (int i = 0; i < kCases && reported < kMaxReported; ++i) {
        const std::string text = generate.text();
        const std::string sub = generate.sub(text);
        const Int start = generate.pick(-2, static_cast<int>(text.size()) + 2);
        const bool ignoreCase = generate.pick(0, 1) == 1;
        const Int expected = modelFind(text, sub, start, ignoreCase);
        const Int found = findText(Text(text), Text(sub), start, ignoreCase);
        if (found != expected) {
            ++reported;
            ADD_FAILURE() << "text [" << testing::toHex(text) << "] sub [" << testing::toHex(sub)
                          << "] start " << start << " ignoreCase " << ignoreCase << ": got " << found
                          << ", expected " << expected;
        }
    }
}

TEST(TextModel, ReplaceSubtextAgreesWithTheRules)
{
    CaseGenerator generate;
    int reported = 0;
    for (int i = 0; i < kCases && reported < kMaxReported; ++i) {
        const std::string text = generate.text();
        const std::string sub = generate.sub(text);
        const std::string replacement = generate.sub(text);
        const Int start = generate.pick(-2, static_cast<int>(text.size()) + 2);
        const Int count = generate.pick(-1, 3);
        const bool caseSensitive = generate.pick(0, 1) == 1;
        const std::string expected = modelReplace(text, sub, replacement, start, count, caseSensitive);
        const Text result =
            replaceSubtext(Text(text), Text(sub), Text(replacement), start, count, caseSensitive);
        if (result.view() != expected) {
            ++reported;
            ADD_FAILURE() << "text [" << testing::toHex(text) << "] sub [" << testing::toHex(sub)
                          << "] replacement [" << testing::toHex(replacement) << "] start " << start
                          << " count " << count << " caseSensitive " << caseSensitive << ":\n got      ["
                          << testing::toHex(result.view()) << "]\n expected [" << testing::toHex(expected)
                          << "]";
        }
    }
}

} // namespace
} // namespace morvale
