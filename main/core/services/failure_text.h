#pragma once

#include <QString>
#include <exception>

namespace cl {

// What the system message box shows for a failure that abandoned a command.
struct FailureText {
    QString headline;
    QString detail;
};

// Describes any exception: database errors with their statement and driver text, the program's
// own refusals with their message, everything else as an abandoned operation with its reason.
FailureText describeFailure(std::exception_ptr failure);
// The exception being handled; call inside a catch block.
inline FailureText describeCurrentFailure()
{
    return describeFailure(std::current_exception());
}

} // namespace cl
