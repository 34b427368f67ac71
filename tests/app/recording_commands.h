#pragma once
// A dispatch table for the window tests of both platforms, whose commands only
// note that they ran.

#include "app/command.h"

#include <vector>

namespace morvale::testing {

/// Every command notes that it ran, in `ran`.
inline CommandTable recordingCommands(std::vector<Command>& ran)
{
    CommandTable table;
    for (Command command :
         {Command::LocalAndExternal, Command::LocationPrimary, Command::ExternalAddressBackup,
          Command::LocationBackup, Command::GetAll, Command::About})
        table[command] = [&ran, command](ResultBoxes&) { ran.push_back(command); };
    return table;
}

} // namespace morvale::testing
