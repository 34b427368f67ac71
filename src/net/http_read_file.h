#pragma once
// One synchronous HTTP(S) GET of a page; failures show only as empty or short bytes.

#include "text/text.h"

namespace morvale {

/// Downloads `url` (an absolute http or https URL in code page 936) and returns the
/// response body, whatever the status. Empty on any failure before the body.
Bytes httpReadFile(const Text& url);

} // namespace morvale
