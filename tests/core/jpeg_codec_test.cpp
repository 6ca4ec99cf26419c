/*
 * Tests the JPEG codec both ways: encodeJpeg turns a QImage into bytes, and decodeJpeg turns bytes
 * into a DecodedJpeg holding either an image or an error text. Helpers build smooth colour
 * pictures and measure the worst per-channel difference between two images. They also write
 * grayscale and CMYK files with libjpeg directly, so the decoder is fed colour spaces the encoder
 * never produces. Another helper zeroes the width in a frame header, giving the damaged-data test
 * a well-formed but invalid file beside empty, random and truncated input.
 */
#include "main/core/photo/jpeg_codec.h"

#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Smooth colour ramps: JPEG keeps them within a few levels at the default quality.
QImage colourRamps(int width, int height)
{
    // Red rises left to right, green top to bottom and blue along the diagonal. Because x < width,
    // x * 255 / width never reaches 255: for width 67, x = 66 gives 251.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) * 255 / (width + height)));
    }
    return image;
}

// Largest difference of any channel of any pixel.
int largestChannelDifference(const QImage& a, const QImage& b)
{
    // Only a's dimensions are walked, so b must be at least as large; the round-trip test asserts
    // equal sizes before calling this.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The initializer-list form of std::max folds the running maximum and the three
            // channel differences in one call; alpha is never compared.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// A JPEG in a colour space the codec never writes itself, made with libjpeg directly.
QByteArray writeWithLibjpeg(int width, int height, int components, J_COLOR_SPACE space,
                            const QByteArray& samples)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard error manager is attached before jpeg_create_compress, as libjpeg requires; a
    // libjpeg error here ends the process instead of returning.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself, and leaves its pointer and length in
    // buffer and size once compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // jpeg_set_defaults picks the stored colour space from in_color_space, so in_color_space has
    // to be set before that call.
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // samples must hold width * height * components bytes, row after row. Row 3 of a 16-wide CMYK
    // picture starts at 3 * 64 = 192.
    const int rowBytes = width * components;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.constData())) +
                       static_cast<int>(info.next_scanline) * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray copies the bytes, so the libjpeg buffer can be freed straight away.
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return jpeg;
}

TEST(JpegCodecTest, RoundTripKeepsSizeAndPixels)
{
    // 67 = 8 * 8 + 3 and 41 = 5 * 8 + 1, so partial blocks at the right and bottom must be cropped
    // back to this exact size.
    const QImage original = colourRamps(67, 41); // not a multiple of the 8x8 blocks
    const QByteArray jpeg = cl::encodeJpeg(original);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));

    const cl::DecodedJpeg decoded = cl::decodeJpeg(jpeg);
    EXPECT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    ASSERT_EQ(decoded.image.size(), original.size());
    EXPECT_EQ(decoded.image.format(), QImage::Format_RGB888);
    // The picture may differ by up to 12 levels in any channel after lossy coding. The mirrored
    // check below gives well over 100, so the measure does catch a wrong picture.
    EXPECT_LE(largestChannelDifference(decoded.image, original), 12);
    // The comparison does tell pictures apart.
    EXPECT_GT(largestChannelDifference(decoded.image, original.mirrored(true, false)), 100);
}

TEST(JpegCodecTest, QualityChangesTheSizeOfTheOutput)
{
    const QImage original = colourRamps(120, 90);
    EXPECT_LT(cl::encodeJpeg(original, 20).size(), cl::encodeJpeg(original, 95).size());
}

TEST(JpegCodecTest, TransparentPartsBecomeWhite)
{
    QImage clear(16, 16, QImage::Format_ARGB32);
    // Every pixel is fully transparent over black RGB, so a white result shows that transparency
    // is not encoded as the colour stored beneath it.
    clear.fill(Qt::transparent);
    const cl::DecodedJpeg decoded = cl::decodeJpeg(cl::encodeJpeg(clear));
    ASSERT_FALSE(decoded.image.isNull()) << decoded.error.toStdString();
    const QRgb centre = decoded.image.pixel(8, 8);
    EXPECT_GE(qRed(centre), 250);
    EXPECT_GE(qGreen(centre), 250);
    EXPECT_GE(qBlue(centre), 250);
}

TEST(JpegCodecTest, DecodesGrayscale)
{
    constexpr int width = 24, height = 16;
    // Every row repeats one ramp of 10 levels per column. Column 2 holds 20 and column 21 holds
    // 210, the values checked below within 6.
    QByteArray samples(width * height, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i % width) * 10);

    const cl::DecodedJpeg decoded =
        cl::decodeJpeg(writeWithLibjpeg(width, height, 1, JCS_GRAYSCALE, samples));
    EXPECT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    ASSERT_EQ(decoded.image.size(), QSize(width, height));
    EXPECT_EQ(decoded.image.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(decoded.image.pixel(2, 8)), 20, 6);
    EXPECT_NEAR(qGray(decoded.image.pixel(21, 8)), 210, 6);
}

TEST(JpegCodecTest, DecodesAdobeCmykAsRgb)
{
    // Left block red, right block blue, stored as Adobe does: inverted ink (255 = none).
    constexpr int width = 16, height = 8;
    // Four bytes per pixel in C, M, Y, K order, 16 * 8 * 4 = 512 in all. With 255 meaning no ink,
    // FF 00 00 FF is full magenta and yellow, which is red. 00 00 FF FF is full cyan and magenta,
    // which is blue.
    QByteArray samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            samples.append(x < 8 ? QByteArray("\xFF\x00\x00\xFF", 4) : QByteArray("\x00\x00\xFF\xFF", 4));
    }
    const QByteArray jpeg = writeWithLibjpeg(width, height, 4, JCS_CMYK, samples);

    const cl::DecodedJpeg decoded = cl::decodeJpeg(jpeg);
    EXPECT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    ASSERT_EQ(decoded.image.size(), QSize(width, height));
    // Columns 3 and 12 lie inside each 8-pixel block, away from the edge where the two colours
    // blur.
    const QRgb left = decoded.image.pixel(3, 4), right = decoded.image.pixel(12, 4);
    EXPECT_GE(qRed(left), 240);
    EXPECT_LE(qGreen(left), 15);
    EXPECT_LE(qBlue(left), 15);
    EXPECT_LE(qRed(right), 15);
    EXPECT_LE(qGreen(right), 15);
    EXPECT_GE(qBlue(right), 240);
}

QByteArray withZeroWidthInFrameHeader(QByteArray jpeg)
{
    const qsizetype frame = jpeg.indexOf("\xFF\xC0"); // baseline frame: length, precision, height, width
    // A missing marker returns empty, and the caller's non-empty assertion then fails, instead of
    // testing the empty case a second time.
    if (frame < 0) return {};
    // From the marker, offsets 2–3 hold the length, 4 the precision and 5–6 the height, so 7 and 8
    // are the width's two bytes.
    jpeg[frame + 7] = '\0';
    jpeg[frame + 8] = '\0';
    return jpeg;
}

TEST(JpegCodecTest, DamagedDataIsAnErrorAndNoPicture)
{
    const QByteArray valid = cl::encodeJpeg(colourRamps(160, 120));
    ASSERT_GT(valid.size(), 2000);
    QByteArray randomBytes(600, '\0');
    // The fixed seed gives the same random bytes on every run, so any failure can be reproduced.
    QRandomGenerator generator(42);
    for (char& byte : randomBytes)
        byte = static_cast<char>(generator.bounded(256));
    QByteArray badStart = valid;
    badStart[1] = '\0';
    const QByteArray zeroWidth = withZeroWidthInFrameHeader(valid);
    ASSERT_FALSE(zeroWidth.isEmpty());

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"random bytes", randomBytes},
        {"cut to half", valid.left(valid.size() / 2)},
        {"cut before the end marker and last data", valid.left(valid.size() - 40)},
        {"start marker damaged", badStart},
        {"frame header with zero width", zeroWidth},
    };
    // Each case must produce both a null image and a non-empty error text; SCOPED_TRACE names the
    // failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cl::DecodedJpeg decoded = cl::decodeJpeg(c.bytes);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_FALSE(decoded.error.isEmpty());
    }
    // The intact data still reads, so the failures above come from the damage.
    EXPECT_FALSE(cl::decodeJpeg(valid).image.isNull());
}

TEST(JpegCodecTest, RefusesNothingToEncodeAndQualityOutOfRange)
{
    // Quality 0 and 101 throw while 1 and 100 encode, which pins the accepted range to 1 through
    // 100 inclusive.
    EXPECT_THROW(cl::encodeJpeg(QImage()), std::invalid_argument);
    const QImage picture = colourRamps(8, 8);
    EXPECT_THROW(cl::encodeJpeg(picture, 0), std::invalid_argument);
    EXPECT_THROW(cl::encodeJpeg(picture, 101), std::invalid_argument);
    EXPECT_FALSE(cl::encodeJpeg(picture, 1).isEmpty());
    EXPECT_FALSE(cl::encodeJpeg(picture, 100).isEmpty());
}

} // namespace
