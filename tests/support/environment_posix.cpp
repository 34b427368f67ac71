#include "support/environment.h"

#include <cstdlib>

namespace morvale::testing {

void setEnvironmentVariable(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

void unsetEnvironmentVariable(const char* name)
{
    ::unsetenv(name);
}

} // namespace morvale::testing
