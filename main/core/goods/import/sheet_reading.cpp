/*
 * Runs one workbook read on a job slot while a modal, indeterminate progress dialog shows; its
 * cancel drops the job and runs the caller's cancelled. ended is emitted after whichever outcome
 * ran, and waitForEnd spins a local event loop until that signal comes.
 */
#include "main/core/goods/import/sheet_reading.h"

#include <QEventLoop>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace cl {

SheetReading::SheetReading(QWidget* window)
    : QObject(window)
    , window_(window)
    , slot_(new JobSlot(this))
{}

SheetReading::~SheetReading()
{
    closeProgress();
}

void SheetReading::showProgress()
{
    closeProgress();
    // A range of 0 to 0 makes the dialog a busy indicator with no percentage.
    auto* bar = new QProgressDialog(u"正在读取…"_s, u"取消"_s, 0, 0, window_);
    bar->setObjectName(u"readProgress"_s);
    bar->setWindowTitle(u"进度条"_s);
    bar->setWindowModality(Qt::WindowModal);
    bar->setMinimumDuration(0);
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    connect(bar, &QProgressDialog::canceled, this, &SheetReading::cancel);
    bar->setValue(0);
    bar_ = bar;
}

void SheetReading::closeProgress()
{
    if (!bar_) return;
    // Disconnecting first keeps a late canceled from reaching cancel for a read already over.
    bar_->disconnect(this);
    bar_->hide();
    bar_->deleteLater();
    bar_.clear();
}

void SheetReading::cancel()
{
    // Once the job has ended this does nothing, so cancelled never runs after done or failed.
    if (!slot_->isRunning()) return;
    slot_->drop();
    closeProgress();
    if (cancelled_) cancelled_();
    emit ended();
}

void SheetReading::waitForEnd()
{
    if (!isReading()) return;
    QEventLoop loop;
    connect(this, &SheetReading::ended, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace cl
