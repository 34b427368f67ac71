#pragma once
// The program icon's images, decoded when the program is built. Decoding the PNG
// files at every start cost more than a twentieth of the whole start-up (the
// 256-pixel image alone six million instructions), and the window needs every
// image before it can be shown: the X11 window icon carries them all.

#include <cstdint>
#include <span>

namespace morvale {

/// One image of the icon: `size` x `size` pixels of premultiplied ARGB32 in the
/// order and format of QImage::Format_ARGB32_Premultiplied, rows top first.
struct IconImage {
    int size;
    const std::uint32_t* pixels;
};

/// The icon's images, one for each size of MorvaleAppIdentity.cmake, smallest
/// first; made from assets/icon-<size>.png by morvale_icon_images_generator.
std::span<const IconImage> iconImages();

} // namespace morvale
