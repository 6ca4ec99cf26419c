#include "main/core/framework/guarded_application.h"

#include <QTextStream>
#include <QThreadPool>

namespace cl {

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{}

GuardedApplication::~GuardedApplication()
{
    QThreadPool::globalInstance()->waitForDone();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        // The box runs an event loop of its own; a failure inside it is only written out.
        if (!presenter_ || presenting_) {
            QTextStream(stderr) << failure.headline << '\n' << failure.detail << Qt::endl;
            return false;
        }
        presenting_ = true;
        try {
            presenter_(failure);
        } catch (...) {
            QTextStream(stderr) << failure.headline << '\n' << failure.detail << Qt::endl;
        }
        presenting_ = false;
        return false;
    }
}

} // namespace cl
