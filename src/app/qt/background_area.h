#pragma once
// The window's client area: the background picture tiled from the top-left corner,
// the button-face colour wherever the picture leaves the area uncovered.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>

namespace morvale {

/// The picture built into the program, decoded; a null image if it does not decode.
QImage builtInBackground();

/// Decodes JPEG bytes into an image; a null image when they do not decode.
QImage decodeBackground(std::span<const std::uint8_t> jpeg);

/// The widget below the menu bar that holds the controls and paints the picture.
class BackgroundArea : public QWidget {
public:
    /// A null `picture` leaves the whole area in the fill colour.
    explicit BackgroundArea(QImage picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_tile;
};

} // namespace morvale
