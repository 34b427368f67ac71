#pragma once
// The window's background picture: decoded once with the system's image decoder
// (WIC) into a device-independent bitmap, then tiled from the client area's
// top-left corner whenever the window paints.

#include <windows.h>

#include <cstdint>
#include <span>

namespace morvale {

class BackgroundPicture {
public:
    /// No picture: painting fills the button-face colour.
    BackgroundPicture() = default;
    ~BackgroundPicture();
    BackgroundPicture(BackgroundPicture&& other) noexcept;
    BackgroundPicture& operator=(BackgroundPicture&& other) noexcept;
    BackgroundPicture(const BackgroundPicture&) = delete;
    BackgroundPicture& operator=(const BackgroundPicture&) = delete;

    /// Decodes `jpeg` (or any picture WIC reads); a picture that fails to decode
    /// gives no picture.
    static BackgroundPicture decode(std::span<const std::uint8_t> jpeg);

    /// The picture compiled into the program, or no picture.
    static BackgroundPicture builtIn();

    bool empty() const { return m_bitmap == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Paints the part `update` of a client area whose size is `client`: the
    /// picture at its natural size, repeated right and down from (0, 0), and the
    /// button-face colour wherever no picture is.
    void paint(HDC dc, const RECT& client, const RECT& update) const;

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace morvale
