#include "app/qt/background_picture.h"

#include "app/qt/jpeg_decoder.h"

#include <QImage>
#include <QResource>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace morvale {
namespace {

/// Where the build embeds the picture (see the resources of src/app/CMakeLists.txt).
constexpr auto kBackgroundResource = ":/morvale/background.jpg";

/// Hands decoded rows to a QImage without copying them; the image frees them.
QImage toImage(RgbImage&& rgb)
{
    auto* rows = new std::vector<std::uint8_t>(std::move(rgb.pixels));
    return QImage(
        rows->data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888,
        [](void* owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, rows);
}

} // namespace

BackgroundPicture::BackgroundPicture(QByteArray jpeg) : m_jpeg(std::move(jpeg))
{
}

const QPixmap& BackgroundPicture::tileFor(QSize area)
{
    if (m_undecodable || m_jpeg.isEmpty())
        return m_tile;
    if (!m_tile.isNull()) {
        const QSize wanted = area.boundedTo(m_pictureSize);
        if (m_tile.width() >= wanted.width() && m_tile.height() >= wanted.height())
            return m_tile;
    }
    // The corner only ever grows, so that shrinking and growing again decodes nothing.
    const int width = std::max({area.width(), m_tile.width(), 1});
    const int height = std::max({area.height(), m_tile.height(), 1});
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(m_jpeg.constData()),
                                 static_cast<std::size_t>(m_jpeg.size()));
    RgbImage corner = decodeJpegCorner(bytes, width, height);
    if (corner.empty()) {
        // The same bytes will not decode any better at the next paint.
        m_undecodable = true;
        m_tile = QPixmap();
        return m_tile;
    }
    m_pictureSize = QSize(corner.pictureWidth, corner.pictureHeight);
    m_tile = QPixmap::fromImage(toImage(std::move(corner)));
    return m_tile;
}

BackgroundPicture builtInBackground()
{
    // An uncompressed resource hands out the bytes inside the program itself.
    const QResource resource(QString::fromLatin1(kBackgroundResource));
    return BackgroundPicture(resource.isValid() ? resource.uncompressedData() : QByteArray());
}

} // namespace morvale
