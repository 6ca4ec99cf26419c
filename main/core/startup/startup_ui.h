#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cl {

// What the start-up needs from the screen; the program gives it windows, tests a recorder.
class StartupUi {
public:
    virtual ~StartupUi() = default;
    // The system message box: a headline and a detail text.
    virtual void showSystemMessage(const QString& headline, const QString& detail) = 0;
    // A plain notice with one text.
    virtual void showNotice(const QString& text) = 0;
    // Asks for the password of the administrator of a new database; nullopt when cancelled.
    virtual std::optional<QString> askAdministratorPassword() = 0;
};

// Starts another program without waiting for it; no shell is involved.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

} // namespace cl
