#pragma once
// The commands that the window's buttons and menu items run, and the table that
// binds each one to its code.

#include "lookup/result_boxes.h"

#include <functional>
#include <map>

namespace morvale {

/// What a click or a menu choice runs.
enum class Command {
    None,
    LocalAndExternal,
    LocationPrimary,
    ExternalAddressBackup,
    LocationBackup,
    GetAll,
    About,
};

/// One command's code; it writes its results through `boxes`.
using CommandAction = std::function<void(ResultBoxes& boxes)>;

/// The dispatch table. A command missing from it runs nothing.
using CommandTable = std::map<Command, CommandAction>;

} // namespace morvale
