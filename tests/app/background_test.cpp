// Decoding the background picture and tiling it over the client area.

#include "app/qt/background_area.h"
#include "app/qt/jpeg_decoder.h"
#include "app/qt/program_icon.h"
#include "offscreen_app.h"
#include "support/table_rows.h"

#include <QFile>
#include <QPalette>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace morvale {
namespace {

std::vector<std::uint8_t> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> builtInBytes() { return readFile(QStringLiteral(":/morvale/background.jpg")); }

/// A 16 x 8 picture: its left half red, its right half white.
std::vector<std::uint8_t> tileFixture() { return readFile(QStringLiteral(MORVALE_APP_FIXTURES "/tile_16x8.jpg")); }

bool near(QColor a, QColor b)
{
    constexpr int kJpegTolerance = 40;  // the fixture is lossy
    return std::abs(a.red() - b.red()) <= kJpegTolerance && std::abs(a.green() - b.green()) <= kJpegTolerance &&
           std::abs(a.blue() - b.blue()) <= kJpegTolerance;
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

TEST(JpegDecoder, TheBuiltInPictureIs1920By1200)
{
    testing::offscreenApplication();
    const RgbImage picture = decodeJpeg(builtInBytes());
    EXPECT_EQ(picture.width, 1920);
    EXPECT_EQ(picture.height, 1200);
    EXPECT_EQ(picture.pixels.size(), std::size_t{1920} * 1200 * 3);
}

/// Bytes that are no picture decode to the empty image, without a crash.
struct BadJpegCase {
    const char* name;
    std::vector<std::uint8_t> bytes;

    friend void PrintTo(const BadJpegCase& row, std::ostream* out) { *out << row.name; }
};

class JpegDecoderRefuses : public ::testing::TestWithParam<BadJpegCase> {};

TEST_P(JpegDecoderRefuses, GivesTheEmptyImage)
{
    const RgbImage picture = decodeJpeg(GetParam().bytes);
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(picture.pixels.empty());
}

std::vector<BadJpegCase> badJpegCases()
{
    std::vector<std::uint8_t> good = tileFixture();
    good.resize(std::max<std::size_t>(good.size(), 64));  // a missing fixture fails elsewhere
    std::vector<std::uint8_t> badStart = good;
    badStart[1] = 0x00;  // the start-of-image marker, ruined
    return {
        {"Empty", {}},
        {"NotAJpeg", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"OnlyTheStartMarker", {0xFF, 0xD8}},
        {"HeaderCutShort", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"BrokenStartMarker", badStart},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, JpegDecoderRefuses, ::testing::ValuesIn(badJpegCases()), testing::RowName());

TEST(JpegDecoder, APictureCutInTheMiddleOfItsDataStillGivesAWholeImage)
{
    testing::offscreenApplication();
    std::vector<std::uint8_t> bytes = builtInBytes();
    bytes.resize(bytes.size() / 2);
    // libjpeg fills what is missing; the outcome is defined either way: a full
    // image or none, never a crash or a partial buffer.
    const RgbImage picture = decodeJpeg(bytes);
    if (!picture.empty()) {
        EXPECT_EQ(picture.pixels.size(), std::size_t(picture.width) * picture.height * 3);
    }
}

TEST(BackgroundArea, ACorruptPictureLeavesTheFillColour)
{
    testing::offscreenApplication();
    const std::vector<std::uint8_t> corrupt = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    BackgroundArea area(decodeBackground(corrupt));
    area.resize(64, 48);
    const QImage shown = render(area);
    const QColor fill = area.palette().color(QPalette::Button);
    for (const QPoint point : {QPoint(0, 0), QPoint(63, 0), QPoint(31, 24), QPoint(63, 47)})
        EXPECT_EQ(shown.pixelColor(point), fill) << point.x() << "," << point.y();
}

TEST(BackgroundArea, ThePictureIsTiledFromTheTopLeftCorner)
{
    testing::offscreenApplication();
    const QImage tile = decodeBackground(tileFixture());
    ASSERT_EQ(tile.size(), QSize(16, 8));
    BackgroundArea area(tile);
    area.resize(40, 20);  // two and a half tiles across, two and a half down
    const QImage shown = render(area);
    const QColor red(0xd0, 0x20, 0x20);
    const QColor white(Qt::white);
    struct Probe {
        QPoint at;
        QColor expected;
    };
    for (const Probe& probe : {Probe{{2, 2}, red}, Probe{{12, 2}, white}, Probe{{18, 2}, red},
                               Probe{{28, 5}, white}, Probe{{34, 10}, red}, Probe{{4, 18}, red},
                               Probe{{37, 19}, red}})
        EXPECT_TRUE(near(shown.pixelColor(probe.at), probe.expected))
            << probe.at.x() << "," << probe.at.y() << " is " << shown.pixelColor(probe.at).name().toStdString();
}

TEST(BackgroundArea, TheBuiltInPictureShowsItsTopLeftCorner)
{
    testing::offscreenApplication();
    const QImage picture = builtInBackground();
    ASSERT_EQ(picture.size(), QSize(1920, 1200));
    BackgroundArea area(picture);
    area.resize(495, 300);
    const QImage shown = render(area);
    for (const QPoint point : {QPoint(0, 0), QPoint(250, 150), QPoint(494, 299)})
        EXPECT_TRUE(near(shown.pixelColor(point), picture.pixelColor(point))) << point.x() << "," << point.y();
}

TEST(ProgramIcon, HasAnImageForEachSizeDrawnForIt)
{
    testing::offscreenApplication();
    const QIcon icon = programIcon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    for (const QSize size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        EXPECT_EQ(image.size(), size);
        EXPECT_TRUE(image.hasAlphaChannel()) << size.width();
    }
}

} // namespace
} // namespace morvale
