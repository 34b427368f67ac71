// The floor for Morvale's start-up: the same window in plain Qt. The same sixteen
// controls in the same places with the same captions, the same two menus, the same
// title and size, shown at once; no picture, no network or host library, no logic.
// Whatever morvale needs beyond this program is what its own work costs.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>

namespace {

/// The main window's outer size.
constexpr int kWidth = 511;
constexpr int kHeight = 371;

enum class Kind { Button, Line, Multi, Label };

struct Control {
    Kind kind;
    int left;
    int top;
    int width;
    int height;
    const char* text;
};

// The location hosts of this build name the two location buttons, as in morvale.
#define MORVALE_PLAIN_PRIMARY_CAPTION "IP属地查询(" MORVALE_PLAIN_LOCATION_PRIMARY_HOST ")"
#define MORVALE_PLAIN_BACKUP_CAPTION "备用IP属地(" MORVALE_PLAIN_LOCATION_BACKUP_HOST ")"

constexpr std::array<Control, 16> kControls = {{
    {Kind::Button, 8, 8, 112, 64, "获取本机外网IP和内网IP地址MAC地址"},
    {Kind::Line, 120, 8, 376, 32, ""},
    {Kind::Line, 120, 40, 376, 32, ""},
    {Kind::Button, 8, 72, 112, 32, MORVALE_PLAIN_PRIMARY_CAPTION},
    {Kind::Line, 120, 72, 376, 32, ""},
    {Kind::Button, 8, 104, 112, 32, "备用外网IP查询"},
    {Kind::Line, 120, 104, 376, 32, ""},
    {Kind::Button, 8, 136, 112, 32, MORVALE_PLAIN_BACKUP_CAPTION},
    {Kind::Line, 120, 136, 376, 32, ""},
    {Kind::Label, 8, 168, 112, 32, "主机名"},
    {Kind::Line, 120, 168, 376, 32, ""},
    {Kind::Label, 8, 200, 112, 32, "网卡名称"},
    {Kind::Multi, 120, 200, 376, 32, ""},
    {Kind::Label, 8, 232, 112, 32, "网卡MAC地址"},
    {Kind::Multi, 120, 232, 376, 32, ""},
    {Kind::Button, 200, 272, 168, 32, "一键获取所有信息"},
}};

QWidget* makeControl(const Control& control, QWidget* parent)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case Kind::Button:
        return new QPushButton(text, parent);
    case Kind::Line:
        return new QLineEdit(text, parent);
    case Kind::Multi:
        return new QPlainTextEdit(text, parent);
    case Kind::Label: {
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
    window.menuBar()->addMenu(QStringLiteral("开始"))->addAction(QStringLiteral("获取所有信息"));
    window.menuBar()->addMenu(QStringLiteral("帮助"))->addAction(QStringLiteral("关于"));
    auto* area = new QWidget(&window);
    window.setCentralWidget(area);
    for (const Control& control : kControls)
        makeControl(control, area)->setGeometry(control.left, control.top, control.width, control.height);
    window.resize(kWidth, kHeight);
    window.show();
    return QApplication::exec();
}
