#pragma once

#include "main/core/services/failure_text.h"

#include <QApplication>
#include <functional>

namespace cl {

// The application object of the window programs. No exception may end the program: one that
// escapes an event handler or a slot (a button's click, a timer, a queued call) is caught where
// the event is delivered, shown to the user and the command is abandoned; the event loop goes on.
// The unit of work of the abandoned command has rolled back while the exception travelled.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    using Presenter = std::function<void(const FailureText&)>;

    GuardedApplication(int& argc, char** argv);
    // Waits for the pool's workers (list totals, exports, report queries): each holds a database
    // connection, which must not outlive the program's connection registry.
    ~GuardedApplication() override;

    // How a failure is shown; the main program passes the system message box. Until then
    // failures are written to the standard error stream.
    void setFailurePresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Presenter presenter_;
    bool presenting_ = false;
};

} // namespace cl
