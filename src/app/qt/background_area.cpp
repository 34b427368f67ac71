#include "app/qt/background_area.h"

#include "app/qt/jpeg_decoder.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace morvale {
namespace {

/// Where the build embeds the picture (see the resources of src/app/CMakeLists.txt).
constexpr auto kBackgroundResource = ":/morvale/background.jpg";

} // namespace

QImage decodeBackground(std::span<const std::uint8_t> jpeg)
{
    const RgbImage rgb = decodeJpeg(jpeg);
    if (rgb.empty())
        return {};
    const QImage view(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888);
    return view.copy();  // the decoded rows go away with `rgb`
}

QImage builtInBackground()
{
    QFile file(kBackgroundResource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return decodeBackground(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
}

BackgroundArea::BackgroundArea(QImage picture, QWidget* parent) : QWidget(parent)
{
    if (!picture.isNull())
        m_tile = QPixmap::fromImage(picture);
    // Everything is painted here; Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (m_tile.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    // Tiles start at the area's own top-left corner, whatever part is repainted.
    painter.drawTiledPixmap(rect(), m_tile, QPoint(0, 0));
}

} // namespace morvale
