#include "offscreen_app.h"

#include <cstdlib>

namespace morvale::testing {

QApplication& offscreenApplication()
{
    static int argc = 1;
    static char name[] = "morvale_app_window_tests";
    static char* argv[] = {name, nullptr};
    // The tests never need a display server, whatever the environment offers.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

} // namespace morvale::testing
