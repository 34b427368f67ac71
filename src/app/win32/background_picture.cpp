#include "app/win32/background_picture.h"

#include "app/win32/resource_ids.h"

#include <algorithm>
#include <utility>

namespace morvale {
namespace {

/// Bytes per pixel of the bitmap (blue, green, red, unused).
constexpr int kBytesPerPixel = 4;
/// Bytes per pixel of the decoder's rows (red, green, blue).
constexpr int kRgbBytes = 3;

/// A top-down 32-bit DIB section of `width` x `height`; `bits` receives its pixels.
HBITMAP makeBitmap(int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

/// A bitmap of the top-left `width` x `height` of `rows`, or null.
HBITMAP bitmapOfCorner(const RgbRows& rows, int width, int height)
{
    void* bits = nullptr;
    HBITMAP bitmap = makeBitmap(width, height, &bits);
    if (bitmap == nullptr)
        return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(rows.width) * kRgbBytes;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rows.pixels.get() + static_cast<std::size_t>(y) * rowBytes;
        auto* to = static_cast<std::uint8_t*>(bits) + static_cast<std::size_t>(y) * width * kBytesPerPixel;
        for (int x = 0; x < width; ++x, from += kRgbBytes, to += kBytesPerPixel) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = 0;
        }
    }
    return bitmap;
}

/// The bytes of one RCDATA resource of the program, or none.
std::span<const std::uint8_t> resourceBytes(int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return {};
    return std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found));
}

} // namespace

BackgroundPicture::~BackgroundPicture()
{
    release();
}

BackgroundPicture::BackgroundPicture(BackgroundPicture&& other) noexcept
{
    *this = std::move(other);
}

BackgroundPicture& BackgroundPicture::operator=(BackgroundPicture&& other) noexcept
{
    if (this != &other) {
        release();
        m_whole = std::exchange(other.m_whole, {});
        m_corner = std::exchange(other.m_corner, {});
        m_cornerWidth = std::exchange(other.m_cornerWidth, 0);
        m_cornerHeight = std::exchange(other.m_cornerHeight, 0);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
        m_undecodable = std::exchange(other.m_undecodable, false);
        m_tile = std::exchange(other.m_tile, nullptr);
        m_tileWidth = std::exchange(other.m_tileWidth, 0);
        m_tileHeight = std::exchange(other.m_tileHeight, 0);
    }
    return *this;
}

void BackgroundPicture::release()
{
    if (m_tile != nullptr)
        DeleteObject(m_tile);
    m_tile = nullptr;
    m_tileWidth = 0;
    m_tileHeight = 0;
}

BackgroundPicture BackgroundPicture::decode(std::span<const std::uint8_t> jpeg)
{
    BackgroundPicture picture = fromBytes(jpeg, {});
    if (picture.empty() || !picture.cover(picture.m_width, picture.m_height))
        return {};
    // Everything is decoded: the bytes are not needed again, and need not outlive us.
    picture.m_whole = {};
    return picture;
}

BackgroundPicture BackgroundPicture::fromBytes(std::span<const std::uint8_t> whole,
                                               std::span<const std::uint8_t> corner)
{
    BackgroundPicture picture;
    const auto size = jpegSize(whole);
    if (!size)
        return picture;
    picture.m_whole = whole;
    picture.m_width = size->width;
    picture.m_height = size->height;
    // The corner serves only where it matches the whole picture: away from its
    // edges, except where those are the picture's own.
    if (const auto cornerSize = jpegSize(corner);
        cornerSize && cornerSize->width <= size->width && cornerSize->height <= size->height) {
        picture.m_corner = corner;
        picture.m_cornerWidth =
            cornerSize->width == size->width ? size->width : cornerSize->width - kCornerEdgeMargin;
        picture.m_cornerHeight =
            cornerSize->height == size->height ? size->height : cornerSize->height - kCornerEdgeMargin;
    }
    return picture;
}

BackgroundPicture BackgroundPicture::builtIn()
{
    return fromBytes(resourceBytes(MORVALE_BACKGROUND_RESOURCE),
                     resourceBytes(MORVALE_BACKGROUND_CORNER_RESOURCE));
}

bool BackgroundPicture::cover(int width, int height)
{
    if (empty())
        return false;
    // Tiles repeat from the corner, so an area never shows more of the picture
    // than its own size, nor more than the whole picture.
    const int wantedWidth = std::clamp(width, 1, m_width);
    const int wantedHeight = std::clamp(height, 1, m_height);
    if (m_tile != nullptr && m_tileWidth >= wantedWidth && m_tileHeight >= wantedHeight)
        return true;
    // The decoded part only ever grows, so that shrinking and growing again
    // decodes nothing.
    int tileWidth = std::max(wantedWidth, m_tileWidth);
    int tileHeight = std::max(wantedHeight, m_tileHeight);
    const bool fromCorner = !m_corner.empty() && tileWidth <= m_cornerWidth && tileHeight <= m_cornerHeight;
    const RgbRows rows = decodeJpeg(fromCorner ? m_corner : m_whole);
    if (rows.empty() || (!fromCorner && (rows.width != m_width || rows.height != m_height)) ||
        rows.width < tileWidth || rows.height < tileHeight) {
        // The same bytes will not decode any better at the next paint.
        release();
        m_undecodable = true;
        return false;
    }
    if (!fromCorner) {
        // Decoded whole anyway: keep it whole, and never decode again.
        tileWidth = m_width;
        tileHeight = m_height;
    }
    HBITMAP tile = bitmapOfCorner(rows, tileWidth, tileHeight);
    if (tile == nullptr)
        return m_tile != nullptr; // no memory for more now: paint what there is
    release();
    m_tile = tile;
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    return true;
}

void BackgroundPicture::paint(HDC dc, const RECT& client, const RECT& update)
{
    RECT area{};
    if (!IntersectRect(&area, &client, &update))
        return;
    if (!cover(client.right - client.left, client.bottom - client.top)) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    if (source == nullptr) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    if (m_tileWidth < std::min<LONG>(client.right - client.left, m_width) ||
        m_tileHeight < std::min<LONG>(client.bottom - client.top, m_height))
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE)); // no memory to decode more of it
    HGDIOBJ previous = SelectObject(source, m_tile);
    // Tiles sit on a grid of the whole picture's size anchored at the client
    // area's top-left corner; only the pieces inside the area to paint are copied,
    // and those all lie in the part decoded for the client area.
    const LONG firstLeft = client.left + (area.left - client.left) / m_width * m_width;
    const LONG firstTop = client.top + (area.top - client.top) / m_height * m_height;
    for (LONG top = firstTop; top < area.bottom; top += m_height) {
        for (LONG left = firstLeft; left < area.right; left += m_width) {
            const RECT tile{left, top, left + m_tileWidth, top + m_tileHeight};
            RECT piece{};
            if (!IntersectRect(&piece, &tile, &area))
                continue;
            BitBlt(dc, piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top, source,
                   piece.left - left, piece.top - top, SRCCOPY);
        }
    }
    SelectObject(source, previous);
    DeleteDC(source);
}

} // namespace morvale
