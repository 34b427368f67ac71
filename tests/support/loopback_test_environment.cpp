// For test programs that fetch from servers on loopback only. A proxy set in the
// caller's environment would send those requests elsewhere, so the variables go
// first; at the end the process services are released as the program's exit does,
// so the leak checker sees the internet client closed. Compile this file into the
// test program itself: a static library would drop its unreferenced registration.

#include "support/environment.h"
#include "text/services.h"

#include <gtest/gtest.h>

namespace {

class LoopbackTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            morvale::testing::unsetEnvironmentVariable(name);
    }
    void TearDown() override { morvale::releaseServices(); }
};

[[maybe_unused]] const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new LoopbackTestEnvironment());

} // namespace
