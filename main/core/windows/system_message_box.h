#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace cl {

// The system message box "系统信息": a headline, and a detail text that "详细信息" shows or hides.
class SystemMessageBox : public QDialog {
    Q_OBJECT
public:
    SystemMessageBox(const QString& headline, const QString& detail, QWidget* parent = nullptr);

    // Shows the box modally.
    static void present(const QString& headline, const QString& detail = {}, QWidget* parent = nullptr);

    bool detailVisible() const;
    void toggleDetail();

private:
    QPlainTextEdit* detail_;
};

} // namespace cl
