#pragma once

#include "dblink/connection_setup.h"
#include "dbtools_ui/prompter.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace cl {

// "澄岚管理软件数据库设置": the database server and login, the database name, a connection test,
// creating the database or bringing it to the current schema. cl.ini is written only by a step
// that succeeded. When the window closes it offers to start the main program.
class DatabaseSetupWindow : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        Prompter prompter;
        std::function<std::optional<QString>(QWidget* parent)> askAdminPassword; // nullopt: cancelled
        std::function<bool(const QString& program)> startProgram;
    };

    DatabaseSetupWindow(QString programDir, Hooks hooks, QWidget* parent = nullptr);

    // The fields as connection settings.
    ConnectionSettings fieldSettings() const;
    bool testConnection();
    bool createDatabase();
    bool upgradeDatabase();
    // The question when the window closes (also run by the program after the window closed).
    void offerMainProgram();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void proposeUsualLogin();
    void build();
    void showStored();
    bool fieldsComplete(bool needDatabase);

    ConnectionSetup setup_;
    QString programDir_;
    Hooks hooks_;
    QComboBox* backend_ = nullptr;
    QListWidget* servers_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* systemLogin_ = nullptr;
    QLineEdit* dataPath_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* upgrade_ = nullptr;
};

} // namespace cl
