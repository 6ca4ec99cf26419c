#pragma once

#include "common/connection_settings.h"
#include "dbtools_ui/prompter.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;

namespace cl {

// "数据库备份与还原": a full backup of the database into a file the operator names, and a restore
// from a backup file into the named database (replaced after a second question) or a new one.
// Backup and restore run on this workstation through the database's client tools: no folder is
// shared with the server.
class Tfrm_dbrestore : public QDialog {
    Q_OBJECT
public:
    // Files are chosen through `chooseSave`/`chooseOpen` (a file dialog by default; tests give one).
    using FileChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

    Tfrm_dbrestore(QString programDir, Prompter prompter, QWidget* parent = nullptr);

    void setFileChoosers(FileChooser chooseSave, FileChooser chooseOpen);
    void chooseBackupFile();
    void chooseRestoreFile();
    // Return whether the command succeeded.
    bool backup();
    bool restore();

private:
    ConnectionSettings connectionFor(const QString& databaseName) const;

    QString programDir_;
    Prompter prompter_;
    ConnectionSettings stored_;
    FileChooser chooseSave_;
    FileChooser chooseOpen_;
    QComboBox* backend_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* backupDatabase_ = nullptr;
    QLineEdit* backupFile_ = nullptr;
    QLineEdit* restoreDatabase_ = nullptr;
    QLineEdit* restoreFile_ = nullptr;
};

} // namespace cl
