#pragma once

#include <QLabel>
#include <QTimer>

namespace cl {

// "img_yj": hidden until a message arrives, then it blinks through the pictures
// msgimg/yj1_6.jpg … yj1_1.jpg every half second. A click hides it and stops the timer.
class MessagePicture : public QLabel {
    Q_OBJECT
public:
    MessagePicture(QString programDir, QWidget* parent = nullptr);

    void announce();
    int counter() const { return counter_; }
    bool isBlinking() const { return timer_.isActive(); }
    // One tick of the timer.
    void tick();

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString programDir_;
    QTimer timer_;
    int counter_ = 6;
};

} // namespace cl
