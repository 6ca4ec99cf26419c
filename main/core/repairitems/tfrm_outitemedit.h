#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/repairitems/simple_catalogues.h"

class QLineEdit;
class QPlainTextEdit;

namespace cl {

class LookupComboBox;

// "外加工编辑": one outside-processing item. A name longer than 50 bytes is refused as it is
// typed and goes back to what it was; the initials follow the name.
class Tfrm_outitemedit : public EditWindow {
    Q_OBJECT
public:
    // `id` empty: a new item. Throws DbError, or std::runtime_error when it is no longer there.
    Tfrm_outitemedit(FormContext context, const QString& id, QWidget* parent = nullptr);

protected:
    bool save() override;

private:
    void nameEdited();

    OutsideJob loaded_;
    QString acceptedName_;
    QLineEdit* name_;
    QLineEdit* code_;
    QLineEdit* spec_;
    LookupComboBox* unit_;
    QLineEdit* price_;
    QLineEdit* initials_;
    QPlainTextEdit* remark_;
};

// "其它服务项目编辑": one other charge.
class Tfrm_otherserveredit : public EditWindow {
    Q_OBJECT
public:
    Tfrm_otherserveredit(FormContext context, const QString& id, QWidget* parent = nullptr);

protected:
    bool save() override;

private:
    OtherCharge loaded_;
    QLineEdit* name_;
    QLineEdit* price_;
    QPlainTextEdit* remark_;
};

} // namespace cl
