#pragma once
// Changes to the test program's own environment, for tests whose subject reads a
// variable (the HTTP libraries read the proxy variables).

#include <string>

namespace morvale::testing {

/// Sets `name` to `value` in this process's environment.
void setEnvironmentVariable(const char* name, const std::string& value);

/// Removes `name` from this process's environment.
void unsetEnvironmentVariable(const char* name);

} // namespace morvale::testing
