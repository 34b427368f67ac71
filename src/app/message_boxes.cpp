#include "app/message_boxes.h"

#include "text/cp936.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

namespace morvale {
namespace {

QString toQString(const Text& text) { return QString::fromStdString(cp936ToUtf8(text)); }

} // namespace

Text aboutText()
{
    return concatText(MORVALE_TEXT("信息显示内容可以复制,"),
                      MORVALE_TEXT("Morvale 由 Morvale 项目的开发者编写，以自由软件发布。"));
}

Text aboutCaption() { return MORVALE_TEXT("信息："); }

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
    QMessageBox box(QMessageBox::Critical, toQString(MORVALE_TEXT("错误")), text, QMessageBox::Ok);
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
