#pragma once

#include "main/core/startup/startup_ui.h"

namespace cl {

// The start-up's questions and messages as windows.
class WidgetStartupUi : public StartupUi {
public:
    void showSystemMessage(const QString& headline, const QString& detail) override;
    void showNotice(const QString& text) override;
    std::optional<QString> askAdministratorPassword() override;
};

// Starts programs with QProcess (argument list, no shell).
class ProcessStarter : public ProgramStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

} // namespace cl
