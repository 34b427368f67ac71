#include "app/win32/background_picture.h"

#include "app/win32/resource_ids.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <utility>

namespace morvale {
namespace {

/// Largest picture side taken: far above any window, and small enough that a
/// row's byte count and the bitmap's size stay well inside 32 bits.
constexpr UINT kMaxPictureSide = 16384;

/// Bytes per pixel of the bitmap (blue, green, red, unused).
constexpr UINT kBytesPerPixel = 4;

/// Releases a COM interface when it goes out of scope.
template <typename T> class ComPointer {
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (m_pointer != nullptr)
            m_pointer->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    T* operator->() const { return m_pointer; }
    T* get() const { return m_pointer; }
    T** put() { return &m_pointer; }

private:
    T* m_pointer = nullptr;
};

/// COM for this thread while a picture is decoded. A thread on which COM already
/// runs in another mode still decodes; it just is not uninitialised here.
class ComScope {
public:
    ComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_result;
};

/// A top-down 32-bit DIB section of `width` x `height`; `bits` receives its pixels.
HBITMAP makeBitmap(UINT width, UINT height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // negative: rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

} // namespace

BackgroundPicture::~BackgroundPicture()
{
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
}

BackgroundPicture::BackgroundPicture(BackgroundPicture&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, nullptr)), m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0))
{
}

BackgroundPicture& BackgroundPicture::operator=(BackgroundPicture&& other) noexcept
{
    if (this != &other) {
        if (m_bitmap != nullptr)
            DeleteObject(m_bitmap);
        m_bitmap = std::exchange(other.m_bitmap, nullptr);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
    }
    return *this;
}

BackgroundPicture BackgroundPicture::decode(std::span<const std::uint8_t> jpeg)
{
    BackgroundPicture picture;
    if (jpeg.empty() || jpeg.size() > MAXDWORD)
        return picture;
    const ComScope com;
    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()))))
        return picture;
    ComPointer<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())))
        return picture;
    // WIC only reads from the buffer, although its signature does not say so.
    if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg.data()), static_cast<DWORD>(jpeg.size()))))
        return picture;
    ComPointer<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.put())))
        return picture;
    ComPointer<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return picture;
    ComPointer<IWICBitmapSource> converted;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.get(), converted.put())))
        return picture;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        return picture;

    void* bits = nullptr;
    HBITMAP bitmap = makeBitmap(width, height, &bits);
    if (bitmap == nullptr)
        return picture;
    const UINT stride = width * kBytesPerPixel;
    if (FAILED(converted->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        return picture;
    }
    picture.m_bitmap = bitmap;
    picture.m_width = static_cast<int>(width);
    picture.m_height = static_cast<int>(height);
    return picture;
}

BackgroundPicture BackgroundPicture::builtIn()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(MORVALE_BACKGROUND_RESOURCE), RT_RCDATA);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return {};
    return decode(std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)));
}

void BackgroundPicture::paint(HDC dc, const RECT& client, const RECT& update) const
{
    RECT area{};
    if (!IntersectRect(&area, &client, &update))
        return;
    if (m_bitmap == nullptr) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    if (source == nullptr) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    HGDIOBJ previous = SelectObject(source, m_bitmap);
    // Tiles sit on a grid anchored at the client area's top-left corner; only the
    // pieces inside the area to paint are copied.
    const LONG firstLeft = client.left + (area.left - client.left) / m_width * m_width;
    const LONG firstTop = client.top + (area.top - client.top) / m_height * m_height;
    for (LONG top = firstTop; top < area.bottom; top += m_height) {
        for (LONG left = firstLeft; left < area.right; left += m_width) {
            const RECT tile{left, top, left + m_width, top + m_height};
            RECT piece{};
            if (!IntersectRect(&piece, &tile, &area))
                continue;
            BitBlt(dc, piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top, source,
                   piece.left - left, piece.top - top, SRCCOPY);
        }
    }
    SelectObject(source, previous);
    DeleteDC(source);
}

} // namespace morvale
