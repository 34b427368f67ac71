#include "app/win32/jpeg_decoder.h"

#include <climits>

// Only the JPEG decoder, reading from memory; refused sides are checked by the
// decoder itself before it allocates anything.
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace morvale {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide, "the decoder refuses what the header check refuses");

/// RGB: the decoder converts every JPEG (grey or colour) to three bytes a pixel.
constexpr int kComponents = 3;

bool fitsTheDecoder(std::span<const std::uint8_t> jpeg)
{
    return !jpeg.empty() && jpeg.size() <= static_cast<std::size_t>(INT_MAX);
}

} // namespace

std::optional<PictureSize> jpegSize(std::span<const std::uint8_t> jpeg)
{
    if (!fitsTheDecoder(jpeg))
        return std::nullopt;
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height, &components) ==
            0 ||
        width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        return std::nullopt;
    return PictureSize{width, height};
}

RgbRows decodeJpeg(std::span<const std::uint8_t> jpeg)
{
    RgbRows rows;
    // The decoder reads the header once and refuses a side over the limit itself.
    if (!fitsTheDecoder(jpeg))
        return rows;
    int width = 0;
    int height = 0;
    int components = 0;
    stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height,
                                            &components, kComponents);
    if (pixels == nullptr)
        return rows;
    rows.width = width;
    rows.height = height;
    rows.pixels.reset(pixels);
    return rows;
}

} // namespace morvale
