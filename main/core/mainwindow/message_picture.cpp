/*
 * Shows a picture label that stays hidden until announced, then cycles through numbered pictures
 * on a half-second timer until a click hides it and emits opened().
 */
#include "main/core/mainwindow/message_picture.h"

#include <QPixmap>

using namespace Qt::StringLiterals;

namespace cl {

MessagePicture::MessagePicture(QString programDir, QWidget* parent)
    : QLabel(parent)
    , programDir_(std::move(programDir))
{
    setObjectName(u"img_yj"_s);
    setCursor(Qt::PointingHandCursor);
    setToolTip(u"消息箱"_s);
    setFixedSize(64, 64);
    setScaledContents(true);
    hide();
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &MessagePicture::tick);
}

void MessagePicture::announce()
{
    show();
    raise();
    tick();
    timer_.start();
}

void MessagePicture::tick()
{
    // Counts down 6, 5, … 1; after 1 the counter is 0, and the next tick starts again at 6.
    if (counter_ < 1 || counter_ > 6) counter_ = 6;
    setPixmap(QPixmap(programDir_ + u"/msgimg/yj1_"_s + QString::number(counter_) + u".jpg"_s));
    --counter_;
}

void MessagePicture::mousePressEvent(QMouseEvent*)
{
    hide();
    timer_.stop();
    emit opened();
}

} // namespace cl
