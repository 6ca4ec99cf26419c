/*
 * Runs the exit steps in order; each database step is guarded, so its failure is reported through
 * showError and the rest continue.
 */
#include "main/core/mainwindow/program_exit.h"

#include "main/core/login/login_service.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cl {

void leaveProgram(const ProgramExitSteps& steps)
{
    // With no login service or no logged-in operator there is nothing to undo.
    if (!steps.login || CurrentOperator::id().isEmpty()) return;
    const auto tryStep = [&steps](const std::function<void()>& step) {
        try {
            step();
            return true;
        } catch (...) {
            // The program ends anyway: say what failed and go on with the next step.
            const FailureText failure = describeCurrentFailure();
            if (steps.showError) steps.showError(failure.headline, failure.detail);
            return false;
        }
    };

    const bool markedOffline = tryStep([&steps] { steps.login->markOffline(); });
    // A missing closeSerialPort counts as success; a failed close stops here, so the exit is not
    // recorded and the updater file stays.
    if (steps.closeSerialPort && !steps.closeSerialPort()) {
        if (steps.warn) steps.warn(u"关闭串口失败！"_s);
        return;
    }
    if (markedOffline && steps.announceDownline) steps.announceDownline();
    tryStep([&steps] { steps.login->recordExit(); });

    const QString leftOver = QDir(steps.programDir).filePath(u"update"_s);
    // The empty-dir check keeps QDir from resolving the file against the current directory.
    if (!steps.programDir.isEmpty() && QFileInfo(leftOver).isFile()) QFile::remove(leftOver);
}

} // namespace cl
