// The C library's environment, which WinINet reads the proxy variables from,
// and the process's own, which child processes inherit, are changed together.

#include "support/environment.h"

#include <windows.h>

#include <cstdlib>

namespace morvale::testing {

void setEnvironmentVariable(const char* name, const std::string& value)
{
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableA(name, value.c_str());
}

void unsetEnvironmentVariable(const char* name)
{
    // An empty value removes the variable.
    _putenv_s(name, "");
    SetEnvironmentVariableA(name, nullptr);
}

} // namespace morvale::testing
