#pragma once
// The window's background picture, tiled from the client area's top-left corner
// whenever the window paints, and decoded only as far as the window shows it.
// A normal window shows the top-left corner of a large picture: the program
// carries that corner beside the whole picture as a JPEG of its own, cut from the
// whole one without decoding it again, so that the first paint decodes a few
// hundred pixels a side. A larger area (a maximised window) decodes the whole.

#include "app/win32/jpeg_decoder.h"

#include <windows.h>

#include <cstdint>
#include <span>

namespace morvale {

/// The corner's pixels nearest its right and bottom edges may differ from the
/// whole picture's, since the decoder smooths colour across block edges and the
/// corner lacks the blocks beyond them: this many pixels of each side are not used.
inline constexpr int kCornerEdgeMargin = 16;

class BackgroundPicture {
public:
    /// No picture: painting fills the button-face colour.
    BackgroundPicture() = default;
    ~BackgroundPicture();
    BackgroundPicture(BackgroundPicture&& other) noexcept;
    BackgroundPicture& operator=(BackgroundPicture&& other) noexcept;
    BackgroundPicture(const BackgroundPicture&) = delete;
    BackgroundPicture& operator=(const BackgroundPicture&) = delete;

    /// Decodes the whole of `jpeg` now; bytes that fail to decode give no picture.
    static BackgroundPicture decode(std::span<const std::uint8_t> jpeg);

    /// A picture decoded as it is painted: `whole` is the picture, `corner` (may
    /// be empty) a JPEG of its top-left corner with the same pixels there. Both
    /// must stay where they are for as long as the picture lives (resources of
    /// the program do). Bytes whose header is no JPEG give no picture; bytes that
    /// fail to decode later leave the button-face colour from then on.
    static BackgroundPicture fromBytes(std::span<const std::uint8_t> whole,
                                       std::span<const std::uint8_t> corner);

    /// The picture compiled into the program, or no picture; nothing decoded yet.
    static BackgroundPicture builtIn();

    bool empty() const { return m_width == 0 || m_undecodable; }
    /// The whole picture's size.
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// The top-left part decoded so far (tests look at this).
    PictureSize decodedSize() const { return {m_tileWidth, m_tileHeight}; }

    /// Paints the part `update` of a client area whose size is `client`: the
    /// picture at its natural size, repeated right and down from (0, 0), and the
    /// button-face colour wherever no picture is. Decodes first what the part
    /// decoded so far lacks for `client`.
    void paint(HDC dc, const RECT& client, const RECT& update);

private:
    /// Makes the decoded part cover what an area of `width` x `height` shows of
    /// the picture; false when the picture cannot be decoded.
    bool cover(int width, int height);
    void release();

    std::span<const std::uint8_t> m_whole;
    std::span<const std::uint8_t> m_corner;
    /// The part of the corner JPEG that matches the whole picture.
    int m_cornerWidth = 0;
    int m_cornerHeight = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_undecodable = false;
    HBITMAP m_tile = nullptr;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
};

} // namespace morvale
