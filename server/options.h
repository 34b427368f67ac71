#pragma once
// The command line of morvale-lookupd.

#include "server_settings.h"

#include <string>
#include <vector>

namespace morvale::lookupd {

/// What the command line asks for.
struct Options {
    enum class Action { Serve, Help, Version, Error };
    Action action = Action::Serve;
    ServerSettings settings;
    /// One-line reason when action is Error.
    std::string error;
};

/// Parses the arguments after the program name. Every option takes its value as
/// the next argument or after "="; a repeated --trust-proxy adds a range.
Options parseOptions(const std::vector<std::string>& arguments);

/// The --help text.
std::string usageText();

} // namespace morvale::lookupd
