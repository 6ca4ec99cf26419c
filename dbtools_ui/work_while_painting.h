#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cl {

// Runs `work` on a worker thread while the window keeps painting and serving its events behind a
// busy progress window showing `label` (shown only when the work lasts). Returns once the work has
// ended, rethrowing on this thread what it threw. The work must not touch widgets; input to the
// window is blocked meanwhile, so the same command cannot start twice.
void workWhilePainting(QWidget* window, const QString& label, const std::function<void()>& work);

} // namespace cl
