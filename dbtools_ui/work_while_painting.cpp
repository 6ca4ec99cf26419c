#include "dbtools_ui/work_while_painting.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace cl {

void workWhilePainting(QWidget* window, const QString& label, const std::function<void()>& work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // No cancel button: a backup or restore half done cannot be taken back from here.
    QProgressDialog busy(label, QString(), 0, 0, window);
    busy.setWindowModality(Qt::WindowModal);
    busy.setAutoClose(false);
    busy.hide();
    QTimer::singleShot(500, &busy, [&busy] { busy.show(); });
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Returns at once when the work ended before the loop started: finished is queued to it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure) std::rethrow_exception(failure);
}

} // namespace cl
