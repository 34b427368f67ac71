#pragma once
// The floor of every fetch benchmark: a plain libcurl GET of one URL, with no
// settings of its own, its body appended to a string.

#include "text/text.h"

#include <curl/curl.h>

#include <string>

namespace morvale::bench {

/// One GET on `curl`; the body, or the empty string when the transfer failed.
std::string rawGet(CURL* curl, const Text& url);

/// One GET on a fresh easy handle, as each lookup of one command opens its own.
std::string rawGet(const Text& url);

} // namespace morvale::bench
