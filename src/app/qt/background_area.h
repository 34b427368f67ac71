#pragma once
// The window's client area: the background picture tiled from the top-left corner,
// the button-face colour wherever the picture leaves the area uncovered.

#include "app/qt/background_picture.h"

#include <QWidget>

namespace morvale {

/// The widget below the menu bar that holds the controls and paints the picture.
class BackgroundArea : public QWidget {
public:
    /// A picture that is absent or does not decode leaves the whole area in the
    /// fill colour.
    explicit BackgroundArea(BackgroundPicture picture, QWidget* parent = nullptr);

    /// The picture, decoded as far as painting has needed it so far.
    const BackgroundPicture& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BackgroundPicture m_picture;
};

} // namespace morvale
