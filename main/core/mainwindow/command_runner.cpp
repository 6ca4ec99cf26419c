#include "main/core/mainwindow/command_runner.h"

#include "main/core/services/failure_text.h"
#include "main/core/services/machine_info.h"

using namespace Qt::StringLiterals;

namespace cl {

CommandRunner::Outcome CommandRunner::run(const Command& command)
{
    if (!command.isLive()) return Outcome::Unavailable;
    const auto tell = [this](const QString& headline, const QString& detail) {
        if (environment_.form.tell) environment_.form.tell(headline, detail, parent_);
    };
    try {
        if (!command.rightsKey.isEmpty() && !environment_.form.isGranted(command.rightsKey)) {
            tell(command.refusal, QString());
            return Outcome::Refused;
        }
        if (command.action) {
            command.action();
            return Outcome::Done;
        }
        // The window's context carries what the command hands on to the framework's bases.
        CommandEnvironment opened = environment_;
        opened.form.opening = {command.editKey,
                               command.windowCaption.isEmpty() ? command.caption : command.windowCaption,
                               command.reportKind};
        // No window: the command did its work before one was needed, or told why it could not.
        std::unique_ptr<QDialog> window = command.window(opened, command, parent_);
        if (window) window->exec();
    } catch (...) {
        // Whatever went wrong, the user is told and the command is abandoned; its unit of work
        // has rolled back on the way out.
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return Outcome::Failed;
    }
    trimMemory();
    return Outcome::Done;
}

} // namespace cl
