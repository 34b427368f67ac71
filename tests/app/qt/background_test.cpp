// Decoding the background picture, as a whole or only the corner a window shows,
// and tiling it over the client area.

#include "app/command.h"
#include "app/control_table.h"
#include "app/qt/background_area.h"
#include "app/qt/background_picture.h"
#include "app/qt/jpeg_decoder.h"
#include "app/qt/main_window.h"
#include "app/qt/program_icon.h"
#include "offscreen_app.h"
#include "support/table_rows.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

std::vector<std::uint8_t> builtInBytes()
{
    return readFile(QStringLiteral(":/morvale/background.jpg"));
}

QByteArray asByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

/// A 16 x 8 picture: its left half red, its right half white.
std::vector<std::uint8_t> tileFixture()
{
    return readFile(QStringLiteral(MORVALE_APP_FIXTURES "/tile_16x8.jpg"));
}

bool near(QColor a, QColor b)
{
    constexpr int kJpegTolerance = 40; // the fixture is lossy
    return std::abs(a.red() - b.red()) <= kJpegTolerance &&
           std::abs(a.green() - b.green()) <= kJpegTolerance &&
           std::abs(a.blue() - b.blue()) <= kJpegTolerance;
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

/// The whole picture in `jpeg`, decoded at once, as an image.
QImage wholePicture(const std::vector<std::uint8_t>& jpeg)
{
    const RgbImage rgb = decodeJpeg(jpeg);
    if (rgb.empty())
        return {};
    return QImage(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888).copy();
}

/// What an area of `size` must show: the whole picture tiled from its top-left corner.
QImage wholePictureTiled(const QImage& picture, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawTiledPixmap(QRect(QPoint(0, 0), size), QPixmap::fromImage(picture), QPoint(0, 0));
    return image;
}

/// Where two images of one size differ first, or an empty text when they do not.
std::string firstDifference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "the sizes differ";
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return "first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return {};
}

TEST(JpegDecoder, TheBuiltInPictureIs1920By1200)
{
    testing::offscreenApplication();
    const RgbImage picture = decodeJpeg(builtInBytes());
    EXPECT_EQ(picture.width, 1920);
    EXPECT_EQ(picture.height, 1200);
    EXPECT_TRUE(picture.whole());
    EXPECT_EQ(picture.pixels.size(), std::size_t{1920} * 1200 * 3);
}

/// Bytes that are no picture decode to the empty image, without a crash.
struct BadJpegCase {
    const char* name;
    std::vector<std::uint8_t> bytes;

    friend void PrintTo(const BadJpegCase& row, std::ostream* out) { *out << row.name; }
};

class JpegDecoderRefuses : public ::testing::TestWithParam<BadJpegCase> {};

TEST_P(JpegDecoderRefuses, GivesTheEmptyImageWholeOrInPart)
{
    const RgbImage picture = decodeJpeg(GetParam().bytes);
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(picture.pixels.empty());
    const RgbImage corner = decodeJpegCorner(GetParam().bytes, 8, 4);
    EXPECT_TRUE(corner.empty());
    EXPECT_TRUE(corner.pixels.empty());
}

std::vector<BadJpegCase> badJpegCases()
{
    std::vector<std::uint8_t> good = tileFixture();
    good.resize(std::max<std::size_t>(good.size(), 64)); // a missing fixture fails elsewhere
    std::vector<std::uint8_t> badStart = good;
    badStart[1] = 0x00; // the start-of-image marker, ruined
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

TEST(JpegDecoder, ACornerOfNoSizeIsEmpty)
{
    testing::offscreenApplication();
    EXPECT_TRUE(decodeJpegCorner(builtInBytes(), 0, 10).empty());
    EXPECT_TRUE(decodeJpegCorner(builtInBytes(), 10, -1).empty());
}

/// A corner asked for, and the size it must have out of the 1920 x 1200 picture.
struct CornerCase {
    const char* name;
    int width;
    int height;
    int expectedWidth;
    int expectedHeight;
    friend void PrintTo(const CornerCase& row, std::ostream* out) { *out << row.name; }
};

class JpegDecoderCorner : public ::testing::TestWithParam<CornerCase> {};

TEST_P(JpegDecoderCorner, HasThePixelsOfTheWholePicturesCorner)
{
    testing::offscreenApplication();
    const std::vector<std::uint8_t> bytes = builtInBytes();
    const RgbImage whole = decodeJpeg(bytes);
    ASSERT_FALSE(whole.empty());
    const CornerCase& row = GetParam();
    const RgbImage corner = decodeJpegCorner(bytes, row.width, row.height);
    ASSERT_EQ(corner.width, row.expectedWidth);
    ASSERT_EQ(corner.height, row.expectedHeight);
    EXPECT_EQ(corner.pictureWidth, 1920);
    EXPECT_EQ(corner.pictureHeight, 1200);
    ASSERT_EQ(corner.pixels.size(), std::size_t(corner.width) * corner.height * 3);
    const std::size_t cornerRow = std::size_t(corner.width) * 3;
    const std::size_t wholeRow = std::size_t(whole.width) * 3;
    for (int y = 0; y < corner.height; ++y) {
        ASSERT_EQ(
            std::memcmp(corner.pixels.data() + cornerRow * y, whole.pixels.data() + wholeRow * y, cornerRow),
            0)
            << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JpegDecoderCorner,
                         ::testing::Values(CornerCase{"OnePixel", 1, 1, 1, 1},
                                           CornerCase{"OddSizeInsideOneBlock", 7, 5, 7, 5},
                                           CornerCase{"OddSizeAcrossBlocks", 17, 9, 17, 9},
                                           CornerCase{"TheNormalWindowsArea", 511, 340, 511, 340},
                                           CornerCase{"EndsOnABlockEdge", 1280, 240, 1280, 240},
                                           CornerCase{"CropMarginReachesTheRightEdge", 1903, 3, 1903, 3},
                                           CornerCase{"OneColumnShort", 1919, 1199, 1919, 1199},
                                           CornerCase{"Whole", 1920, 1200, 1920, 1200},
                                           CornerCase{"WiderThanThePicture", 4000, 5, 1920, 5},
                                           CornerCase{"TallerThanThePicture", 3, 5000, 3, 1200}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BackgroundArea, ACorruptPictureLeavesTheFillColour)
{
    testing::offscreenApplication();
    const std::vector<std::uint8_t> corrupt = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    BackgroundArea area(BackgroundPicture(asByteArray(corrupt)));
    area.resize(64, 48);
    const QColor fill = area.palette().color(QPalette::Button);
    // Twice: a picture that failed once is not tried again, and still shows the fill.
    for (int paint = 0; paint < 2; ++paint) {
        const QImage shown = render(area);
        for (const QPoint point : {QPoint(0, 0), QPoint(63, 0), QPoint(31, 24), QPoint(63, 47)})
            EXPECT_EQ(shown.pixelColor(point), fill) << point.x() << "," << point.y();
    }
}

TEST(BackgroundArea, NoPictureLeavesTheFillColour)
{
    testing::offscreenApplication();
    BackgroundArea area{BackgroundPicture()};
    area.resize(20, 10);
    EXPECT_EQ(render(area).pixelColor(10, 5), area.palette().color(QPalette::Button));
}

TEST(BackgroundArea, ThePictureIsTiledFromTheTopLeftCorner)
{
    testing::offscreenApplication();
    BackgroundArea area(BackgroundPicture(asByteArray(tileFixture())));
    area.resize(40, 20); // two and a half tiles across, two and a half down
    const QImage shown = render(area);
    const QColor red(0xd0, 0x20, 0x20);
    const QColor white(Qt::white);
    struct Probe {
        QPoint at;
        QColor expected;
    };
    for (const Probe& probe :
         {Probe{{2, 2}, red}, Probe{{12, 2}, white}, Probe{{18, 2}, red}, Probe{{28, 5}, white},
          Probe{{34, 10}, red}, Probe{{4, 18}, red}, Probe{{37, 19}, red}})
        EXPECT_TRUE(near(shown.pixelColor(probe.at), probe.expected))
            << probe.at.x() << "," << probe.at.y() << " is "
            << shown.pixelColor(probe.at).name().toStdString();
}

// The area grows and shrinks as a window is shown, maximised on screens of several
// sizes and restored; at every size it must show exactly the whole picture tiled,
// while only the corner that has been on screen is decoded.
TEST(BackgroundArea, ShowsTheWholePictureTiledAtEverySizeDecodingOnlyWhatItShows)
{
    testing::offscreenApplication();
    const std::vector<std::uint8_t> bytes = builtInBytes();
    const QImage picture = wholePicture(bytes);
    ASSERT_EQ(picture.size(), QSize(1920, 1200));
    BackgroundArea area(BackgroundPicture(asByteArray(bytes)));
    struct Step {
        QSize size;
        bool decodedWhole;
    };
    for (const Step step : {Step{{495, 296}, false}, Step{{1280, 992}, false}, Step{{495, 296}, false},
                            Step{{1920, 1080}, false}, Step{{2560, 1416}, true}, Step{{495, 296}, true}}) {
        area.resize(step.size);
        const QImage shown = render(area);
        EXPECT_EQ(firstDifference(shown, wholePictureTiled(picture, step.size)), "")
            << step.size.width() << "x" << step.size.height();
        EXPECT_EQ(area.picture().decodedWhole(), step.decodedWhole)
            << step.size.width() << "x" << step.size.height();
    }
}

// The window as the program builds it: wherever no control covers the client
// area, its first paint shows the whole built-in picture's pixels.
TEST(BackgroundArea, TheWindowsFirstPaintShowsTheWholePicturesCorner)
{
    testing::offscreenApplication();
    const QImage picture = wholePicture(builtInBytes());
    ASSERT_FALSE(picture.isNull());
    MainWindow window(CommandTable(), Text(), Text(), builtInBackground());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* client = window.centralWidget();
    const QImage shown = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = wholePictureTiled(picture, client->size());
    QRegion controls;
    for (const QObject* child : client->children()) {
        if (child->isWidgetType())
            controls += static_cast<const QWidget*>(child)->geometry();
    }
    int compared = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (controls.contains(QPoint(x, y)))
                continue;
            ++compared;
            ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(compared, client->width() * client->height() / 4); // most of the area is background
    EXPECT_FALSE(static_cast<BackgroundArea*>(client)->picture().decodedWhole());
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

// The images the build decoded are the icon's PNG images, pixel for pixel, so
// the program's icon never drifts from the one the package installs.
TEST(ProgramIcon, EachImageIsItsPngImage)
{
    testing::offscreenApplication();
    const QIcon icon = programIcon();
    for (const QSize size : icon.availableSizes()) {
        const QString png = QStringLiteral(MORVALE_APP_ASSETS "/icon-%1.png").arg(size.width());
        const QImage expected = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(expected.isNull()) << png.toStdString();
        const QImage shown = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(firstDifference(shown, expected), "") << size.width();
    }
}

} // namespace
} // namespace morvale
