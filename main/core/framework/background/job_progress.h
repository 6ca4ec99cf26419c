#pragma once

#include "main/core/framework/background/background_job.h"

#include <QPointer>
#include <QProgressDialog>

namespace cl {

// The modal "进度条" of a job a window runs: the percentage done and the row at hand, with
// "取消" when the job can stop half-way (it then rolls back).
QPointer<QProgressDialog> showJobProgress(QWidget* window, JobSlot* job, bool cancellable);

// From the worker: moves the bar. It stays below 100 until the job's outcome has arrived,
// for the work is not done before its commit. An empty text keeps the label.
void postJobProgress(const JobContext& job, const QPointer<QProgressDialog>& bar, int percent,
                     const QString& text = {});

// Takes the bar away once the outcome has arrived.
void closeJobProgress(const QPointer<QProgressDialog>& bar);

} // namespace cl
