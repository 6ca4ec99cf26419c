#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace cl {

// Asked once, when the program creates a new database: the password of the built-in
// administrator "管理员", typed twice.
class AdminPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdminPasswordDialog(QWidget* parent = nullptr);

    QString password() const;

    void accept() override;

private:
    QLineEdit* password_;
    QLineEdit* confirmation_;
    QLabel* message_;
};

} // namespace cl
