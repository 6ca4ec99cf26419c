#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QStackedWidget;

namespace cl {

// The installation settings wizard: page 1 offers to start the database server through the
// script shipped beside the programs, page 2 to open the connection setup program.
class InstallationWizard : public QDialog {
    Q_OBJECT
public:
    // Starts a program from the program folder; false when it could not (the wizard goes on).
    using Starter = std::function<bool(const QString& program)>;

    InstallationWizard(QString programDir, Starter starter, QWidget* parent = nullptr);

    int page() const; // 1 or 2
    void next();      // "下一步"

    static QString serverScriptName() { return QStringLiteral("run-sql.sh"); }

private:
    QString programDir_;
    Starter starter_;
    QStackedWidget* pages_;
    QCheckBox* runServer_;
    QCheckBox* openSetup_;
};

} // namespace cl
