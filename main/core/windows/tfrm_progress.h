#pragma once

#include "main/core/framework/base_dialog.h"

#include <QTimer>

class QLabel;
class QProgressBar;

namespace cl {

// "进度条": long work sets the bar's percentage; once the bar stands at 100 % a countdown of
// 2, 1, 0 runs on a one-second timer and the window closes on 0.
class Tfrm_progress : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_progress(QWidget* parent = nullptr);

    void setPercent(int percent);
    int percent() const;
    QString countdownText() const;
    bool isCountingDown() const { return timer_.isActive(); }

public slots:
    // One second of the timer.
    void tick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* countdown_;
    QTimer timer_;
    int remaining_ = 2;
};

} // namespace cl
