// The floor for any Qt Widgets program: one empty window of the main window's
// size, shown at once. The start-up benchmark measures it beside morvale.

#include <QApplication>
#include <QWidget>

namespace {
/// The main window's client size, so both programs paint the same area.
constexpr int kWidth = 511;
constexpr int kHeight = 371;
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.setFixedSize(kWidth, kHeight);
    window.show();
    return QApplication::exec();
}
