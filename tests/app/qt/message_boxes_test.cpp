// The About box and the texts it shows.

#include "app/message_boxes.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_text.h"
#include "offscreen_app.h"
#include "support/test_text.h"
#include "text/cp936.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace morvale {
namespace {

using testing::cp936;

/// Runs `inspect` on the first message box that shows up, then presses its OK. If
/// no box comes, the waiting stops after a while so that the test fails, not hangs.
void whenABoxShows(std::function<void(QMessageBox&)> inspect)
{
    constexpr int kPollMs = 10;
    constexpr int kMaxPolls = 500;
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, polls, inspect] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible()) {
                timer->stop();
                timer->deleteLater();
                inspect(*box);
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->done(0);
                return;
            }
        }
        if (++*polls > kMaxPolls) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no message box appeared";
        }
    });
    timer->start(kPollMs);
}

TEST(AboutBox, TextIsTheCopyNoteFollowedByTheAuthorship)
{
    const Text note = cp936("信息显示内容可以复制,");
    const Text text = aboutText();
    ASSERT_GT(text.length(), note.length());
    EXPECT_EQ(text.view().substr(0, note.view().size()), note.view());
    EXPECT_EQ(aboutCaption(), cp936("信息："));
}

TEST(AboutBox, OneOkNoIconNoOwnerAndTheWindowBlockedMeanwhile)
{
    testing::offscreenApplication();
    int clicks = 0;
    CommandTable table = {{Command::ExternalAddressBackup, [&clicks](ResultBoxes&) { ++clicks; }}};
    MainWindow window(std::move(table), Text(), Text(), BackgroundPicture());
    window.show();

    bool seen = false;
    whenABoxShows([&](QMessageBox& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), QString::fromUtf8("信息："));
        EXPECT_EQ(box.text(), toQString(aboutText()));
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons().size(), 1);
        EXPECT_NE(box.button(QMessageBox::Ok), nullptr);
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), &box);
        // Through the window system, as a user's click comes, not straight to the widget.
        QWidget* button = window.control("按钮4");
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&window, button->rect().center()));
        EXPECT_EQ(clicks, 0) << "the main window took a click while About was shown";
    });
    commandAbout();
    EXPECT_TRUE(seen);
    QWidget* button = window.control("按钮4");
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      button->mapTo(&window, button->rect().center()));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace morvale
