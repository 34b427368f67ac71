#pragma once
// The program's icon as Qt shows it in the title bar and the task bar.

#include <QIcon>

namespace morvale {

/// The program's icon with its images of 16, 24, 32, 48 and 256 pixels.
QIcon programIcon();

} // namespace morvale
