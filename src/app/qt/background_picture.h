#pragma once
// The window's background picture: its JPEG bytes, decoded only as far as the
// window shows it. A normal window shows the top-left corner of a large picture,
// so the first paint decodes that corner alone; a larger area (a maximised
// window) decodes more, up to the whole picture when the area needs tiles.

#include <QByteArray>
#include <QPixmap>
#include <QSize>

namespace morvale {

class BackgroundPicture {
public:
    /// No picture: the window shows the fill colour.
    BackgroundPicture() = default;

    /// The picture in `jpeg`; nothing is decoded yet. The bytes may be raw data
    /// that lives as long as the program (a built-in resource).
    explicit BackgroundPicture(QByteArray jpeg);

    /// A tile that, tiled from the top-left corner of `area`, shows exactly what
    /// the whole picture tiled so would: the picture's top-left corner, at least as
    /// large as `area` where the picture is larger, whole where it is not.
    /// Decodes now what the corner decoded so far lacks. A null pixmap when there
    /// is no picture or its bytes do not decode.
    const QPixmap& tileFor(QSize area);

    /// True while the picture has been decoded whole (tests look at this).
    bool decodedWhole() const { return !m_tile.isNull() && m_tile.size() == m_pictureSize; }

private:
    QByteArray m_jpeg;
    QPixmap m_tile;
    QSize m_pictureSize; // known from the first decoding on
    bool m_undecodable = false;
};

/// The picture built into the program, not yet decoded.
BackgroundPicture builtInBackground();

} // namespace morvale
