#include "app/qt/background_area.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <utility>

namespace morvale {

BackgroundArea::BackgroundArea(BackgroundPicture picture, QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture))
{
    // Everything is painted here; Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // The picture is decoded here, as far as this size of the area shows it.
    const QPixmap& tile = m_picture.tileFor(size());
    if (tile.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Button));
        return;
    }
    // Tiles start at the area's own top-left corner, whatever part is repainted.
    painter.drawTiledPixmap(rect(), tile, QPoint(0, 0));
}

} // namespace morvale
