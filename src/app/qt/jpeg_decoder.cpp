#include "app/qt/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace morvale {
namespace {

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
void ignoreMessage(j_common_ptr) {}

/// Runs the decompression; kept free of C++ objects with destructors so that the
/// long jump skips nothing that needs cleaning up. Returns false on any error.
bool decodeInto(jpeg_decompress_struct& info, JumpingErrorManager& errors, std::span<const std::uint8_t> jpeg,
                RgbImage& image)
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
    const std::size_t rowBytes = std::size_t{info.output_width} * 3;
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.pixels.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

RgbImage decodeJpeg(std::span<const std::uint8_t> jpeg)
{
    if (jpeg.empty())
        return {};
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jumpOnError;
    errors.standard.output_message = ignoreMessage;

    RgbImage image;
    const bool decoded = decodeInto(info, errors, jpeg, image);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return {};
    return image;
}

} // namespace morvale
