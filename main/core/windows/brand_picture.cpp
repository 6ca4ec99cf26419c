/*
 * Paints a sky gradient, a red car and a bold white title into a pixmap of the requested size.
 * Every shape is placed as a fraction of the width and height, so the picture scales with the
 * size.
 */
#include "main/core/windows/brand_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace cl {

QPixmap drawBrandPicture(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(28, 76, 140));
    sky.setColorAt(1, QColor(120, 170, 220));
    // The gradient covers the whole rect, so the pixmap's uninitialised content never shows.
    painter.fillRect(picture.rect(), sky);

    // A simple car: body, cabin and two wheels, in the lower half.
    const qreal w = size.width(), h = size.height();
    // At 400×300 the body spans x 72–328 and y 174–222, and the wheels are centred at y 225 with a
    // radius of 21.
    const QRectF body(w * 0.18, h * 0.58, w * 0.64, h * 0.16);
    QPainterPath car;
    car.addRoundedRect(body, h * 0.04, h * 0.04);
    QPainterPath cabin;
    cabin.moveTo(w * 0.32, h * 0.58);
    cabin.lineTo(w * 0.40, h * 0.46);
    cabin.lineTo(w * 0.62, h * 0.46);
    cabin.lineTo(w * 0.70, h * 0.58);
    cabin.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 60, 50));
    // Uniting body and cabin fills them as one shape, with no seam where they overlap.
    painter.drawPath(car.united(cabin));
    painter.setBrush(QColor(40, 40, 40));
    for (qreal x : {0.32, 0.68})
        painter.drawEllipse(QPointF(w * x, h * 0.75), h * 0.07, h * 0.07);

    QFont title = painter.font();
    // Example: the title is 36 pixels at a height of 300, and held at 12 for any height under 100.
    title.setPixelSize(qMax(12, int(h * 0.12)));
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, h * 0.08, w, h * 0.3), Qt::AlignCenter, u"汽车维修管理系统"_s);
    return picture;
}

} // namespace cl
