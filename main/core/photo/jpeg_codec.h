#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace cl {

// JPEG bytes of `image`. Transparent parts are laid on white, since JPEG keeps no alpha.
// Throws std::invalid_argument for a null image or a quality outside 1..100, and
// std::runtime_error when the library cannot encode the picture.
QByteArray encodeJpeg(const QImage& image, int quality = 85);

// A decoded picture, or a null image with the reason it could not be read (for the window).
struct DecodedJpeg {
    QImage image;
    QString error;
};

// Grayscale comes back as Format_Grayscale8, colour as Format_RGB888, CMYK as Format_RGB32.
// Damaged, truncated or unsupported data gives an error and a null image, never a partial picture.
DecodedJpeg decodeJpeg(QByteArrayView bytes);

} // namespace cl
