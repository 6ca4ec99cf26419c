#pragma once

#include <QString>
#include <functional>

namespace cl {

class LoginService;

// What leaving the program after a login works with; the main window gives its own parts,
// tests give recorders.
struct ProgramExitSteps {
    LoginService* login = nullptr;
    std::function<bool()> closeSerialPort;  // true when the port is closed afterwards
    std::function<void()> announceDownline; // tells the other workstations the operator left
    QString programDir;                     // where a left-over updater is removed
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& headline, const QString& detail)> showError;
};

// Leaving the program, when an operator is logged in, in this order:
// 1. the operator is marked offline and his addresses are cleared (committed);
// 2. the serial port is closed; when that fails the user is warned and nothing further is done;
// 3. the other workstations are told, only when step 1 was committed;
// 4. the journal records the exit (committed);
// 5. a left-over updater beside the program is removed.
// A database error is shown and the remaining steps still run; the program ends anyway.
void leaveProgram(const ProgramExitSteps& steps);

} // namespace cl
