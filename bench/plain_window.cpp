// The floor for Morvale's start-up: the same window in plain Qt. The same controls
// in the same places with the same captions (as the window's description in
// tests/app/described_window.h has them), the same two menus, the same title and
// size, shown at once; no picture, no network or host library, no logic. Whatever
// morvale needs beyond this program is what its own work costs.

#include "app/described_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using morvale::ControlKind;
namespace described = morvale::testing;

/// The main window's outer size.
constexpr int kWidth = 511;
constexpr int kHeight = 371;

QWidget* makeControl(const described::DescribedControl& control, QWidget* parent)
{
    // The location hosts of this build name the two location buttons, as in morvale.
    const QString text = QString::fromStdString(described::captionWithHosts(
        control.caption, MORVALE_PLAIN_LOCATION_PRIMARY_HOST, MORVALE_PLAIN_LOCATION_BACKUP_HOST));
    switch (control.kind) {
    case ControlKind::Button:
        return new QPushButton(text, parent);
    case ControlKind::SingleLineEdit:
        return new QLineEdit(text, parent);
    case ControlKind::MultiLineEdit:
        return new QPlainTextEdit(text, parent);
    case ControlKind::Label: {
        auto* label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return label;
    }
    }
    return new QWidget(parent);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Morvale"));
    QMenu* menu = nullptr;
    for (const described::DescribedMenuItem& item : described::describedMenu()) {
        if (menu == nullptr || menu->title() != QString::fromUtf8(item.menu))
            menu = window.menuBar()->addMenu(QString::fromUtf8(item.menu));
        menu->addAction(QString::fromUtf8(item.item));
    }
    auto* area = new QWidget(&window);
    window.setCentralWidget(area);
    for (const described::DescribedControl& control : described::describedControls())
        makeControl(control, area)->setGeometry(control.left, control.top, control.width, control.height);
    window.resize(kWidth, kHeight);
    window.show();
    return QApplication::exec();
}
