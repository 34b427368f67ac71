#pragma once
// The program's icon as Qt shows it in the title bar and the task bar.

#include <QIcon>

namespace morvale {

/// The program's icon with one image drawn for each of its sizes (MorvaleAppIdentity.cmake),
/// made from the images decoded when the program was built (icon_images.h).
QIcon programIcon();

} // namespace morvale
