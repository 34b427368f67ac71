#pragma once
// One synchronous HTTP(S) GET of a page; failures show only as empty or short bytes.

#include "net/fetch_policy.h"
#include "text/text.h"

namespace morvale {

using fetch::kMaxBodyBytes;

/// Downloads `url` (an absolute http or https URL in code page 936) and returns the
/// response body, whatever the status. Empty on any failure before the body; on a
/// failure within the body (broken connection, the fetch's time limit,
/// kMaxBodyBytes reached) the bytes received until then. Redirects are followed up
/// to fetch::kMaxRedirects; the whole fetch ends within fetch::kTotalTimeout.
Bytes httpReadFile(const Text& url);

} // namespace morvale
