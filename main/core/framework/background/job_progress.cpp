/*
 * Builds, moves and removes a modal progress bar for a JobSlot's job. The UI thread shows the bar,
 * the worker moves it through the job context's post, and the window closes it once the outcome
 * has arrived.
 */
#include "main/core/framework/background/job_progress.h"

using namespace Qt::StringLiterals;

namespace cl {

QPointer<QProgressDialog> showJobProgress(QWidget* window, JobSlot* job, bool cancellable)
{
    auto* bar = new QProgressDialog(u"操作中,请稍候..."_s, u"取消"_s, 0, 100, window);
    bar->setObjectName(u"jobProgress"_s);
    bar->setWindowTitle(u"进度条"_s);
    bar->setWindowModality(Qt::WindowModal);
    // The bar appears at once. With no auto close or reset, reaching a value never hides it before
    // closeJobProgress does.
    bar->setMinimumDuration(0);
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    if (cancellable)
        QObject::connect(bar, &QProgressDialog::canceled, job, &JobSlot::cancel);
    else
        bar->setCancelButton(nullptr);
    bar->setValue(0);
    return bar;
}

void postJobProgress(const JobContext& job, const QPointer<QProgressDialog>& bar, int percent,
                     const QString& text)
{
    job.post([bar, percent, text] {
        if (!bar) return;
        // A post of 100 still shows 99, so the bar never reads done before the outcome arrives.
        bar->setValue(qMin(percent, 99));
        if (!text.isEmpty()) bar->setLabelText(text);
    });
}

void closeJobProgress(const QPointer<QProgressDialog>& bar)
{
    if (!bar) return;
    bar->hide();
    bar->deleteLater();
}

} // namespace cl
