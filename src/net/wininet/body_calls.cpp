#include "net/wininet/body_calls.h"

namespace morvale {
namespace {

BodyCalls g_calls{nullptr, nullptr};

} // namespace

BodyCalls bodyCalls()
{
    return {g_calls.queryDataAvailable != nullptr ? g_calls.queryDataAvailable : &InternetQueryDataAvailable,
            g_calls.readFile != nullptr ? g_calls.readFile : &InternetReadFile};
}

void setBodyCalls(BodyCalls calls)
{
    g_calls = calls;
}

} // namespace morvale
