#include "app/qt/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace morvale {
namespace {

/// Columns decoded beyond a wanted corner's right edge. The chroma upsampling
/// treats the last decoded column as the picture's edge, so the columns next to
/// it differ from the whole picture's; one block of the widest sampling (2 x 8)
/// keeps them out of the corner.
constexpr JDIMENSION kCropMargin = 16;

/// libjpeg's standard error manager plus the place to jump back to on an error.
struct JumpingErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jumpBack;
};

[[noreturn]] void jumpOnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    std::longjmp(manager->jumpBack, 1);
}

// Warnings about damaged data are not the user's business; the picture is shown
// as far as it decodes.
void ignoreMessage(j_common_ptr)
{
}

/// Runs the decompression of the top-left `wantedWidth` x `wantedHeight`; kept free of C++
/// objects with destructors so that the long jump skips nothing that needs
/// cleaning up. `row` is scratch space for one decoded row. Returns false on any
/// error.
bool decodeInto(jpeg_decompress_struct& info, JumpingErrorManager& errors, std::span<const std::uint8_t> jpeg,
                JDIMENSION wantedWidth, JDIMENSION wantedHeight, RgbImage& image,
                std::vector<std::uint8_t>& row)
{
    if (setjmp(errors.jumpBack) != 0)
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.out_color_space = JCS_RGB;
    constexpr auto kMaxSide = static_cast<JDIMENSION>(kMaxPictureSide);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide)
        return false;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    const JDIMENSION pictureWidth = info.output_width;
    const JDIMENSION pictureHeight = info.output_height;
    const JDIMENSION width = std::min(wantedWidth, pictureWidth);
    const JDIMENSION height = std::min(wantedHeight, pictureHeight);
    if (width + kCropMargin < pictureWidth) {
        // libjpeg widens the crop to whole blocks; it still starts at column 0.
        JDIMENSION left = 0;
        JDIMENSION decodedWidth = width + kCropMargin;
        jpeg_crop_scanline(&info, &left, &decodedWidth);
    }
    const std::size_t rowBytes = std::size_t{width} * 3;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pictureWidth = static_cast<int>(pictureWidth);
    image.pictureHeight = static_cast<int>(pictureHeight);
    image.pixels.resize(rowBytes * height);
    // Rows wider than the corner go through the scratch row and lose their right end.
    const bool trimmed = info.output_width != width;
    if (trimmed)
        row.resize(std::size_t{info.output_width} * 3);
    while (info.output_scanline < height) {
        std::uint8_t* const at = image.pixels.data() + rowBytes * info.output_scanline;
        JSAMPROW into = trimmed ? row.data() : at;
        jpeg_read_scanlines(&info, &into, 1);
        if (trimmed)
            std::memcpy(at, row.data(), rowBytes);
    }
    // The rows below the corner are never decoded; finishing would demand them.
    if (height < pictureHeight)
        jpeg_abort_decompress(&info);
    else
        jpeg_finish_decompress(&info);
    return true;
}

} // namespace

RgbImage decodeJpeg(std::span<const std::uint8_t> jpeg)
{
    return decodeJpegCorner(jpeg, kMaxPictureSide, kMaxPictureSide);
}

RgbImage decodeJpegCorner(std::span<const std::uint8_t> jpeg, int width, int height)
{
    if (jpeg.empty() || width < 1 || height < 1)
        return {};
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jumpOnError;
    errors.standard.output_message = ignoreMessage;

    RgbImage image;
    std::vector<std::uint8_t> row;
    const bool decoded = decodeInto(info, errors, jpeg, static_cast<JDIMENSION>(width),
                                    static_cast<JDIMENSION>(height), image, row);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return {};
    return image;
}

} // namespace morvale
