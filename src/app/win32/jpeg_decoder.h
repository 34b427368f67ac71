#pragma once
// Decodes a JPEG held in memory into RGB rows with stb_image, compiled into the
// program: no system library is loaded for it, and nothing but the rows is kept.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

namespace morvale {

/// Largest picture side taken: far above any window, and small enough that a
/// row's byte count and the bitmap's size stay well inside 32 bits.
inline constexpr int kMaxPictureSide = 16384;

/// A picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
};

/// A decoded picture: `height` rows of `width` RGB triples, top row first.
struct RgbRows {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t, decltype(&std::free)> pixels{nullptr, &std::free};

    bool empty() const { return pixels == nullptr; }
};

/// The size that the header of the JPEG in `jpeg` gives, without decoding it;
/// nothing when the bytes do not start like a JPEG of at most kMaxPictureSide a side.
std::optional<PictureSize> jpegSize(std::span<const std::uint8_t> jpeg);

/// The whole picture in `jpeg`, or empty rows when the bytes do not decode.
RgbRows decodeJpeg(std::span<const std::uint8_t> jpeg);

} // namespace morvale
