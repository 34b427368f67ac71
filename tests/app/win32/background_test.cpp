// The background picture: decoded only as far as the window shows it, tiled from
// the client area's top-left corner, the button-face colour where there is no
// picture; and the icon resource with its five images.

#include "app/win32/background_picture.h"
#include "app/win32/resource_ids.h"
#include "window_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace morvale {
namespace {

std::vector<std::uint8_t> readFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/// A 16 x 8 picture: its left half red, its right half white.
std::vector<std::uint8_t> tileFixture()
{
    return readFile(MORVALE_APP_FIXTURES "/tile_16x8.jpg");
}

bool similar(COLORREF a, COLORREF b)
{
    // The fixture is lossy, and decoders smooth the red-white edge differently.
    constexpr int kJpegTolerance = 64;
    return std::abs(GetRValue(a) - GetRValue(b)) <= kJpegTolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= kJpegTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= kJpegTolerance;
}

/// A memory canvas of `width` x `height`, filled with `fill` first.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill) : m_dc(CreateCompatibleDC(nullptr)), m_width(width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<const std::uint32_t*>(bits);
        m_previous = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }
    /// The pixel at (x, y) as the bitmap holds it.
    std::uint32_t bits(int x, int y) const { return m_bits[static_cast<std::size_t>(y) * m_width + x]; }

private:
    HDC m_dc;
    int m_width = 0;
    const std::uint32_t* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMarker = RGB(0, 255, 0);

TEST(BackgroundPicture, TheBuiltInPictureIs1920By1200)
{
    const BackgroundPicture picture = BackgroundPicture::builtIn();
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width(), 1920);
    EXPECT_EQ(picture.height(), 1200);
}

/// The bytes of one of the program's RCDATA resources.
std::span<const std::uint8_t> resource(int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (found == nullptr)
        return {};
    const void* bytes = LockResource(LoadResource(nullptr, found));
    return std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found));
}

/// The part of the built-in corner whose pixels are the whole picture's.
PictureSize trustedCorner()
{
    const auto size = jpegSize(resource(MORVALE_BACKGROUND_CORNER_RESOURCE));
    if (!size)
        return {};
    return {size->width - kCornerEdgeMargin, size->height - kCornerEdgeMargin};
}

TEST(BackgroundPicture, AnAreaWithinTheCornerDecodesTheCornerAndOnePastItTheWhole)
{
    const PictureSize corner = trustedCorner();
    // It covers the window's whole outer size, so a normal window never decodes more.
    ASSERT_GE(corner.width, 511);
    ASSERT_GE(corner.height, 371);
    ASSERT_LT(corner.width, 1920);
    ASSERT_LT(corner.height, 1200);
    struct Row {
        const char* name;
        int width;
        int height;
        PictureSize decoded;
    };
    const Row rows[] = {
        {"normal_window", 505, 320, {505, 320}},
        {"the_corner_exactly", corner.width, corner.height, {corner.width, corner.height}},
        {"one_column_more", corner.width + 1, corner.height, {1920, 1200}},
        {"one_row_more", corner.width, corner.height + 1, {1920, 1200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BackgroundPicture picture = BackgroundPicture::builtIn();
        EXPECT_EQ(picture.decodedSize().width, 0); // nothing before the first paint
        Canvas canvas(row.width, row.height, kMarker);
        const RECT client{0, 0, row.width, row.height};
        picture.paint(canvas.dc(), client, client);
        EXPECT_EQ(picture.decodedSize().width, row.decoded.width);
        EXPECT_EQ(picture.decodedSize().height, row.decoded.height);
    }
}

TEST(BackgroundPicture, TheCornerShowsExactlyTheWholePicturesPixels)
{
    const PictureSize corner = trustedCorner();
    BackgroundPicture lazy = BackgroundPicture::builtIn();
    BackgroundPicture whole = BackgroundPicture::decode(resource(MORVALE_BACKGROUND_RESOURCE));
    ASSERT_FALSE(whole.empty());
    Canvas fromCorner(corner.width, corner.height, kMarker);
    Canvas fromWhole(corner.width, corner.height, kMarker);
    const RECT client{0, 0, corner.width, corner.height};
    lazy.paint(fromCorner.dc(), client, client);
    whole.paint(fromWhole.dc(), client, client);
    ASSERT_EQ(lazy.decodedSize().width, corner.width); // painted from the corner
    int differing = 0;
    for (int y = 0; y < corner.height; ++y) {
        for (int x = 0; x < corner.width; ++x) {
            if (fromCorner.bits(x, y) != fromWhole.bits(x, y) && ++differing <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(BackgroundPicture, AWindowGrownPastTheCornerTilesTheWholePicture)
{
    BackgroundPicture lazy = BackgroundPicture::builtIn();
    BackgroundPicture whole = BackgroundPicture::decode(resource(MORVALE_BACKGROUND_RESOURCE));
    ASSERT_FALSE(whole.empty());
    Canvas small(505, 320, kMarker);
    const RECT normal{0, 0, 505, 320};
    lazy.paint(small.dc(), normal, normal);

    // Maximised on a screen larger than the picture: it repeats right and down.
    constexpr int kWidth = 2000;
    constexpr int kHeight = 1300;
    Canvas large(kWidth, kHeight, kMarker);
    Canvas reference(1920, 1200, kMarker);
    const RECT maximised{0, 0, kWidth, kHeight};
    const RECT picture{0, 0, 1920, 1200};
    lazy.paint(large.dc(), maximised, maximised);
    whole.paint(reference.dc(), picture, picture);
    EXPECT_EQ(lazy.decodedSize().width, 1920);
    EXPECT_EQ(lazy.decodedSize().height, 1200);
    for (POINT point : {POINT{0, 0}, POINT{700, 500}, POINT{1919, 1199}, POINT{1920, 0}, POINT{1999, 1299}}) {
        EXPECT_EQ(large.bits(point.x, point.y), reference.bits(point.x % 1920, point.y % 1200))
            << point.x << "," << point.y;
    }
}

/// The start of a baseline JPEG of `width` x `height`: its header up to the frame,
/// all a size query reads.
std::vector<std::uint8_t> jpegHeader(int width, int height)
{
    const auto high = [](int value) { return static_cast<std::uint8_t>(value >> 8); };
    const auto low = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
    const std::uint8_t startOfImage[] = {0xFF, 0xD8};
    // A baseline frame: its 17 bytes, 8 bits a sample, the size, three components.
    const std::uint8_t frame[] = {0xFF,         0xC0,        0x00,        0x11,       0x08,
                                  high(height), low(height), high(width), low(width), 3};
    // Each component: its number, its sampling, its quantisation table.
    const std::uint8_t components[] = {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    std::vector<std::uint8_t> header(std::begin(startOfImage), std::end(startOfImage));
    header.insert(header.end(), std::begin(frame), std::end(frame));
    header.insert(header.end(), std::begin(components), std::end(components));
    return header;
}

TEST(BackgroundPicture, APictureSideUpToTheLimitIsTakenAndOnePastItIsNot)
{
    struct Row {
        const char* name;
        int width;
        int height;
        bool taken;
    };
    const Row rows[] = {
        {"both_sides_at_the_limit", kMaxPictureSide, kMaxPictureSide, true},
        {"width_past_the_limit", kMaxPictureSide + 1, 8, false},
        {"height_past_the_limit", 8, kMaxPictureSide + 1, false},
    };
    ASSERT_EQ(kMaxPictureSide, 16384);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::uint8_t> header = jpegHeader(row.width, row.height);
        // Only the header is read until the first paint: nothing is decoded here.
        const BackgroundPicture picture = BackgroundPicture::fromBytes(header, {});
        EXPECT_EQ(!picture.empty(), row.taken);
        if (row.taken) {
            EXPECT_EQ(picture.width(), row.width);
            EXPECT_EQ(picture.height(), row.height);
        }
    }
}

TEST(BackgroundPicture, BytesThatAreNoPictureGiveNoPicture)
{
    struct BadCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = tileFixture();
    ASSERT_GT(truncated.size(), 40u);
    truncated.resize(40);
    const BadCase cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', ' ', 'j', 'p', 'e', 'g'}},
        {"jpeg_header_only", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}},
        {"truncated_jpeg", truncated},
    };
    for (const BadCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(BackgroundPicture::decode(row.bytes).empty());
    }
}

TEST(BackgroundPicture, TilesFromTheTopLeftCornerOverTheWholeArea)
{
    BackgroundPicture picture = BackgroundPicture::decode(tileFixture());
    ASSERT_FALSE(picture.empty());
    ASSERT_EQ(picture.width(), 16);
    ASSERT_EQ(picture.height(), 8);
    Canvas canvas(40, 20, kMarker);
    const RECT client{0, 0, 40, 20};
    picture.paint(canvas.dc(), client, client);
    // Each tile repeats the picture: red on the left half of every 16 pixels.
    for (int y : {1, 9, 18}) {
        for (int x : {2, 18, 34}) {
            EXPECT_TRUE(similar(canvas.at(x, y), kRed))
                << x << "," << y << " " << std::hex << canvas.at(x, y);
            EXPECT_TRUE(similar(canvas.at(x + 10, y), kWhite)) << x + 10 << "," << y;
        }
    }
}

TEST(BackgroundPicture, OnlyTheAreaToPaintIsPaintedOnTheSameGrid)
{
    BackgroundPicture picture = BackgroundPicture::decode(tileFixture());
    ASSERT_FALSE(picture.empty());
    Canvas canvas(40, 20, kMarker);
    const RECT client{0, 0, 40, 20};
    const RECT update{20, 4, 30, 12};
    picture.paint(canvas.dc(), client, update);
    EXPECT_EQ(canvas.at(19, 6), kMarker);
    EXPECT_EQ(canvas.at(30, 6), kMarker);
    EXPECT_EQ(canvas.at(25, 3), kMarker);
    // Inside, the grid still starts at the client area's corner: x 20..23 is the
    // red half of the second tile, x 24..29 its white half.
    EXPECT_TRUE(similar(canvas.at(21, 6), kRed));
    EXPECT_TRUE(similar(canvas.at(27, 10), kWhite));
}

TEST(BackgroundPicture, NoPictureLeavesTheButtonFaceColour)
{
    BackgroundPicture none;
    Canvas canvas(12, 12, kMarker);
    const RECT client{0, 0, 12, 12};
    none.paint(canvas.dc(), client, client);
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(canvas.at(11, 11), GetSysColor(COLOR_BTNFACE));
}

class WindowPictureTest : public testing::WindowTest {};

TEST_F(WindowPictureTest, TheWindowShowsThePictureBehindItsControls)
{
    BackgroundPicture picture = BackgroundPicture::builtIn();
    ASSERT_FALSE(picture.empty());
    Canvas expected(picture.width(), picture.height(), kMarker);
    const RECT whole{0, 0, picture.width(), picture.height()};
    picture.paint(expected.dc(), whole, whole);

    HWND window = m_window->handle();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testing::pumpFor(m_window.get(), 100);
    HDC screen = GetDC(window);
    // Background points clear of every control.
    for (POINT point : {POINT{2, 2}, POINT{4, 300}, POINT{450, 290}}) {
        EXPECT_EQ(GetPixel(screen, point.x, point.y), expected.at(point.x, point.y))
            << point.x << "," << point.y;
    }
    // A label paints its own button-face background.
    HDC labelDc = GetDC(control("标签1"));
    const COLORREF labelCorner = GetPixel(labelDc, 4, 4);
    ReleaseDC(control("标签1"), labelDc);
    ReleaseDC(window, screen);
    EXPECT_EQ(labelCorner, GetSysColor(COLOR_BTNFACE));
}

#pragma pack(push, 2)
/// One image's entry in an icon group resource.
struct IconGroupEntry {
    BYTE width; // 0 means 256
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

TEST(ProgramIcon, TheResourceHoldsFiveSizesAt32BitsPerPixel)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(MORVALE_ICON_RESOURCE), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const IconGroupHeader*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->count, 5);
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
    std::vector<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
        EXPECT_EQ(entries[i].bitCount, 32) << "image " << i;
    }
    EXPECT_EQ(sizes, (std::vector<int>{256, 48, 32, 24, 16}));
    // The system loads each size as it is, without scaling another.
    for (int size : {16, 24, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(MORVALE_ICON_RESOURCE), IMAGE_ICON, size, size, 0));
        EXPECT_NE(icon, nullptr) << size;
        if (icon != nullptr)
            DestroyIcon(icon);
    }
}

/// One text of the version information's US English block, or "" if it has none.
std::wstring versionText(const std::vector<char>& info, const wchar_t* name)
{
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ProgramVersion, TheFileSaysWhatItIsAndWhichVersion)
{
    // The same resources as morvale.exe: read them the way Explorer does, from the file.
    wchar_t file[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, file, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
    ASSERT_EQ(fixedLength, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, MORVALE_EXPECTED_VERSION);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const std::wstring version(L"" MORVALE_EXPECTED_VERSION);
    EXPECT_EQ(versionText(info, L"FileVersion"), version);
    EXPECT_EQ(versionText(info, L"ProductVersion"), version);
    EXPECT_EQ(versionText(info, L"ProductName"), L"Morvale");
    EXPECT_EQ(versionText(info, L"FileDescription"), L"Morvale");
    EXPECT_EQ(versionText(info, L"OriginalFilename"), L"morvale.exe");
}

} // namespace
} // namespace morvale
