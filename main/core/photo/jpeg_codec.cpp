#include "main/core/photo/jpeg_codec.h"

#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <new>
#include <stdexcept>

// After jpeglib.h: which message codes exist depends on the configuration it reads.
#include <jerror.h>

using namespace Qt::StringLiterals;

// libjpeg reports errors through a callback that must not return. It is compiled as C, so a
// C++ exception may not cross it: the callback longjmps back to the one function that called
// setjmp. Those functions (runCompress, runDecompress) hold no object with a destructor, and
// everything they fill lives in their caller, so the jump skips nothing.

namespace cl {

namespace {

// Beyond this the picture is no photo of a customer but a damaged or hostile header.
constexpr qint64 kMaxDecodedPixels = 100'000'000;

struct ErrorManager {
    jpeg_error_mgr base; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBackWithMessage(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings that mean the picture is cut short or its data is damaged: libjpeg would carry on
// and fill the rest with grey, which must never pass for the stored photo.
bool meansDamagedData(int messageCode)
{
    switch (messageCode) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

// Nothing goes to stderr; harmless warnings (extra bytes between markers and the like) are dropped.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && meansDamagedData(info->err->msg_code)) jumpBackWithMessage(info);
}

void discardOutput(j_common_ptr) {}

void installErrorManager(ErrorManager& manager)
{
    jpeg_std_error(&manager.base);
    manager.base.error_exit = jumpBackWithMessage;
    manager.base.emit_message = onMessage;
    manager.base.output_message = discardOutput;
    manager.message[0] = '\0';
}

QString messageOf(const ErrorManager& manager)
{
    return QString::fromLatin1(manager.message);
}

// ---- encoding ---------------------------------------------------------------------------

// Collects the compressed bytes in a QByteArray that grows by doubling.
struct ByteArrayDestination {
    jpeg_destination_mgr base; // first member, as for the error manager
    QByteArray* out;
};

constexpr qsizetype kInitialOutputSize = 16 * 1024;

ByteArrayDestination* destinationOf(j_compress_ptr info)
{
    return reinterpret_cast<ByteArrayDestination*>(info->dest);
}

void failOutOfMemory(j_compress_ptr info)
{
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
}

// Resizes without letting std::bad_alloc run through libjpeg's C frames.
bool tryResize(QByteArray& bytes, qsizetype size)
{
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void startOutput(j_compress_ptr info)
{
    ByteArrayDestination* dest = destinationOf(info);
    if (!tryResize(*dest->out, kInitialOutputSize)) failOutOfMemory(info);
    dest->base.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data());
    dest->base.free_in_buffer = static_cast<size_t>(dest->out->size());
}

// Called when the buffer is full (free_in_buffer is then not to be trusted).
boolean growOutput(j_compress_ptr info)
{
    ByteArrayDestination* dest = destinationOf(info);
    const qsizetype used = dest->out->size();
    if (!tryResize(*dest->out, used * 2)) failOutOfMemory(info);
    dest->base.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data() + used);
    dest->base.free_in_buffer = static_cast<size_t>(dest->out->size() - used);
    return TRUE;
}

void finishOutput(j_compress_ptr info)
{
    ByteArrayDestination* dest = destinationOf(info);
    dest->out->truncate(dest->out->size() - static_cast<qsizetype>(dest->base.free_in_buffer));
}

bool runCompress(jpeg_compress_struct& info, ErrorManager& errors, ByteArrayDestination& dest,
                 const QImage& rgb, int quality)
{
    if (setjmp(errors.jump)) return false;
    jpeg_create_compress(&info);
    dest.base.init_destination = startOutput;
    dest.base.empty_output_buffer = growOutput;
    dest.base.term_destination = finishOutput;
    info.dest = &dest.base;

    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg reads the row only; its interface just lacks the const.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

// The picture as 8-bit RGB rows, transparent parts laid on white.
QImage toRgb888(const QImage& image)
{
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    return flat.convertToFormat(QImage::Format_RGB888);
}

// ---- decoding ---------------------------------------------------------------------------

enum class DecodeOutcome { Decoded, LibraryError, UnsupportedColour, TooLarge, NoRows };

// What libjpeg should deliver for the colour space in the file, and the image that holds it.
bool chooseOutput(jpeg_decompress_struct& info, QImage::Format& format)
{
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        return true;
    case JCS_YCbCr:
    case JCS_RGB:
        info.out_color_space = JCS_RGB;
        format = QImage::Format_RGB888;
        return true;
    case JCS_CMYK:
    case JCS_YCCK:
        // Four bytes a pixel land in an RGB32 row and are turned into RGB in place afterwards.
        info.out_color_space = JCS_CMYK;
        format = QImage::Format_RGB32;
        return true;
    default:
        return false;
    }
}

DecodeOutcome runDecompress(jpeg_decompress_struct& info, ErrorManager& errors, QByteArrayView bytes,
                            QImage& out)
{
    if (setjmp(errors.jump)) return DecodeOutcome::LibraryError;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);

    QImage::Format format = QImage::Format_Invalid;
    if (!chooseOutput(info, format)) return DecodeOutcome::UnsupportedColour;
    if (qint64{info.image_width} * qint64{info.image_height} > kMaxDecodedPixels)
        return DecodeOutcome::TooLarge;

    jpeg_start_decompress(&info);
    out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), format);
    if (out.isNull()) return DecodeOutcome::TooLarge; // no memory for it
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return DecodeOutcome::NoRows;
    }
    jpeg_finish_decompress(&info);
    return DecodeOutcome::Decoded;
}

// Adobe's writers store CMYK inverted (255 = no ink) and mark the file with their APP14
// marker; files without it keep plain ink amounts.
void cmykRowsToRgb(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            const QRgb rgb = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
            *reinterpret_cast<QRgb*>(pixel) = rgb;
        }
    }
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull()) throw std::invalid_argument("encodeJpeg: no picture to encode");
    if (quality < 1 || quality > 100) throw std::invalid_argument("encodeJpeg: quality must be 1..100");
    const QImage rgb = toRgb888(image);
    if (rgb.isNull()) throw std::runtime_error("encodeJpeg: not enough memory for the picture");

    QByteArray bytes;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    ByteArrayDestination dest{};
    dest.out = &bytes;
    installErrorManager(errors);
    info.err = &errors.base;
    const bool encoded = runCompress(info, errors, dest, rgb, quality);
    jpeg_destroy_compress(&info);
    if (!encoded) throw std::runtime_error((u"JPEG编码失败: "_s + messageOf(errors)).toStdString());
    return bytes;
}

DecodedJpeg decodeJpeg(QByteArrayView bytes)
{
    if (bytes.isEmpty()) return {{}, u"照片数据为空"_s};

    QImage image;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    installErrorManager(errors);
    info.err = &errors.base;
    const DecodeOutcome outcome = runDecompress(info, errors, bytes, image);
    const bool adobeInverted = info.saw_Adobe_marker;
    jpeg_destroy_decompress(&info);

    switch (outcome) {
    case DecodeOutcome::Decoded:
        if (image.format() == QImage::Format_RGB32) cmykRowsToRgb(image, adobeInverted);
        return {image, {}};
    case DecodeOutcome::LibraryError:
        return {{}, u"照片数据已损坏，无法读取 (%1)"_s.arg(messageOf(errors))};
    case DecodeOutcome::UnsupportedColour:
        return {{}, u"不支持此照片的颜色格式"_s};
    case DecodeOutcome::TooLarge:
        return {{}, u"照片尺寸过大，无法读取"_s};
    case DecodeOutcome::NoRows:
        return {{}, u"照片数据不完整，无法读取"_s};
    }
    return {{}, u"照片无法读取"_s};
}

} // namespace cl
