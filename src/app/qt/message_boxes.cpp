#include "app/message_boxes.h"

#include "app/qt/qt_text.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

namespace morvale {
void commandAbout()
{
    QMessageBox box(QMessageBox::NoIcon, toQString(aboutCaption()), toQString(aboutText()), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void presentFaultBox(const Text& boxText)
{
    // A command may have been running under the busy cursor.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();

    QString text = toQString(boxText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Critical, toQString(faultCaption()), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // Not modal: exec() would block the main window, which must stay usable and
    // simply run no command while the box is up.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    loop.exec();
}

} // namespace morvale
