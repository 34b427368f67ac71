#include "error_pages.h"

#include "text/cp936.h"

#include <array>
#include <cstddef>

namespace morvale::lookupd {

namespace {

// One row per Refusal, in the enum's order.
constexpr RefusalAnswer kAnswers[] = {
    {400, "Bad Request", ""},
    {404, "Not Found", ""},
    {405, "Method Not Allowed", "GET, HEAD"},
    {413, "Content Too Large", ""},
    {431, "Request Header Fields Too Large", ""},
    {400, "Bad Request", "", true},
};
static_assert(std::size(kAnswers) == std::size(kRefusals), "one answer per refusal");

std::string shortPage(const RefusalAnswer& answer)
{
    const std::string title = std::to_string(answer.status) + " " + std::string(answer.reason);
    const std::string utf8 =
        "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>\n";
    return std::string(utf8ToCp936(utf8).view());
}

} // namespace

const RefusalAnswer& refusalAnswer(Refusal refusal)
{
    return kAnswers[static_cast<std::size_t>(refusal)];
}

const std::string& refusalPage(Refusal refusal)
{
    static const auto pages = [] {
        std::array<std::string, std::size(kAnswers)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = shortPage(kAnswers[i]);
        return made;
    }();
    return pages[static_cast<std::size_t>(refusal)];
}

} // namespace morvale::lookupd
