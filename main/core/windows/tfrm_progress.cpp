/*
 * Shows a percentage bar; once it stands at 100, a one-second timer shows 2, 1, 0 and closes the
 * window on the tick that shows 0.
 */
#include "main/core/windows/tfrm_progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_progress::Tfrm_progress(QWidget* parent)
    : BaseDialog(parent)
    , bar_(new QProgressBar)
    , countdown_(new QLabel)
{
    setWindowTitle(u"进度条"_s);
    bar_->setObjectName(u"pb1"_s);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    countdown_->setObjectName(u"countdown"_s);
    auto* page = new QVBoxLayout(this);
    page->addWidget(bar_);
    auto* text = new QLabel(u"操作中,请稍候..."_s);
    text->setObjectName(u"wait_text"_s);
    page->addWidget(text);
    page->addWidget(countdown_);
    resize(360, 110);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &Tfrm_progress::tick);
}

void Tfrm_progress::setPercent(int percent)
{
    // Out-of-range values are clamped: 150 shows 100 and -5 shows 0.
    bar_->setValue(qBound(0, percent, 100));
}

int Tfrm_progress::percent() const
{
    return bar_->value();
}

QString Tfrm_progress::countdownText() const
{
    return countdown_->text();
}

void Tfrm_progress::showEvent(QShowEvent* event)
{
    // Each showing restarts the countdown from 2 and starts the timer, which counts only once the
    // bar is full.
    remaining_ = 2;
    countdown_->clear();
    timer_.start();
    BaseDialog::showEvent(event);
}

void Tfrm_progress::tick()
{
    if (bar_->value() < 100) return;
    countdown_->setText(QString::number(remaining_));
    if (remaining_ > 0) {
        --remaining_;
        return;
    }
    timer_.stop();
    // The timer stops before closing, so no later tick runs on a closed window.
    close();
}

} // namespace cl
