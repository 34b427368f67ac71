#pragma once
// Decodes a baseline JPEG held in memory into RGB rows with libjpeg.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvale {

/// A decoded picture: `height` rows of `width` RGB triples, top row first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width == 0 || height == 0; }
};

/// Largest side we decode; a bigger picture is refused rather than let one
/// corrupt header ask for gigabytes.
inline constexpr int kMaxPictureSide = 8192;

/// The picture in `jpeg`, or an empty image when the bytes are not a JPEG that
/// libjpeg can decode to RGB (libjpeg's error exits are caught, never fatal).
RgbImage decodeJpeg(std::span<const std::uint8_t> jpeg);

} // namespace morvale
