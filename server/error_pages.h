#pragma once
// The short answers that refuse a request instead of serving a lookup page.

#include <string>
#include <string_view>

namespace morvale::lookupd {

/// Why a request gets no lookup page.
enum class Refusal {
    BadRequest,           ///< 400: an HTTP/1.1 request without Host
    NotFound,             ///< 404: a path that is none of the four pages
    MethodNotAllowed,     ///< 405: a method other than GET and HEAD
    ContentTooLarge,      ///< 413: a request that carries a body
    HeaderFieldsTooLarge, ///< 431: request headers over the limit
    UnclearFraming,       ///< 400 and close: a body length two parties could read two ways
};

/// Every refusal, for code that prepares one answer of each.
inline constexpr Refusal kRefusals[] = {Refusal::BadRequest,           Refusal::NotFound,
                                        Refusal::MethodNotAllowed,     Refusal::ContentTooLarge,
                                        Refusal::HeaderFieldsTooLarge, Refusal::UnclearFraming};

/// How one refusal is answered.
struct RefusalAnswer {
    unsigned status;
    /// The reason phrase; the page says it too.
    std::string_view reason;
    /// The Allow field that goes with the answer, or empty.
    std::string_view allow;
    /// Whether the connection closes after the answer: where the request's end
    /// is in doubt, nothing after it on the connection can be read as a request.
    bool closes = false;
};

/// The status, reason and extra field of a refusal.
const RefusalAnswer& refusalAnswer(Refusal refusal);

/// The refusal's short page in code page 936. It lives as long as the process, so
/// responses may point at it.
const std::string& refusalPage(Refusal refusal);

} // namespace morvale::lookupd
