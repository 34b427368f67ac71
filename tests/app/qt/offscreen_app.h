#pragma once
// One QApplication on the offscreen platform for the window tests of a process.

#include <QApplication>

namespace morvale::testing {

/// Creates the application on first use; it lives until the process ends.
QApplication& offscreenApplication();

} // namespace morvale::testing
