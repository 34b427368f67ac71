#pragma once
// The command line of morvale-lookupd.

#include "outcome.h"
#include "server_settings.h"

#include <string>
#include <vector>

namespace morvale::lookupd {

/// What the command line asks for.
struct Options {
    enum class Action { Serve, Help, Version };
    Action action = Action::Serve;
    ServerSettings settings;
    /// Settings that work but are risky, one line each for standard error.
    std::vector<std::string> warnings;
};

/// Parses the arguments after the program name. Every option takes its value as
/// the next argument or after "="; a repeated --trust-proxy adds a range. A bad
/// command line is a failure with a one-line reason.
Outcome<Options> parseOptions(const std::vector<std::string>& arguments);

/// The --help text.
std::string usageText();

} // namespace morvale::lookupd
