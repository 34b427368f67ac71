#pragma once
// One synchronous HTTP(S) GET of a page; failures show only as empty or short bytes.

#include "text/text.h"

#include <cstddef>

namespace morvale {

/// Most body bytes one fetch keeps. A page the recipes read is a few kilobytes; a
/// server that sends without end must not exhaust memory, so the fetch stops here.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

/// Downloads `url` (an absolute http or https URL in code page 936) and returns the
/// response body, whatever the status. Empty on any failure before the body; on a
/// failure within the body (broken connection, time-out, kMaxBodyBytes reached) the
/// bytes received until then.
Bytes httpReadFile(const Text& url);

} // namespace morvale
