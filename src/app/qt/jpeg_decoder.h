#pragma once
// Decodes a baseline JPEG held in memory into RGB rows with libjpeg, the whole
// picture or only its top-left corner.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvale {

/// A decoded picture or its top-left corner: `height` rows of `width` RGB
/// triples, top row first, out of a picture of `pictureWidth` x `pictureHeight`.
struct RgbImage {
    int width = 0;
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width == 0 || height == 0; }
    bool whole() const { return width == pictureWidth && height == pictureHeight; }
};

/// Largest side we decode; a bigger picture is refused rather than let one
/// corrupt header ask for gigabytes.
inline constexpr int kMaxPictureSide = 8192;

/// The picture in `jpeg`, or an empty image when the bytes are not a JPEG that
/// libjpeg can decode to RGB (libjpeg's error exits are caught, never fatal).
RgbImage decodeJpeg(std::span<const std::uint8_t> jpeg);

/// The top-left `width` x `height` of the picture in `jpeg` (less where the
/// picture is smaller), with the same pixels as those of the whole picture's
/// decoding; the rows below and most columns to the right are never decoded.
/// Empty as decodeJpeg, and also when `width` or `height` is below 1.
RgbImage decodeJpegCorner(std::span<const std::uint8_t> jpeg, int width, int height);

} // namespace morvale
