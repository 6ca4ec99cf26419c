#pragma once

#include "main/core/cash/account_book.h"
#include "main/core/framework/edit_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace cl {

// The editor of one account-book entry ("日常账目记录"). A failed save is shown and the window
// stays open with everything typed; "保存成功！" only after the commit.
class Tfrm_AccountBookEdit : public EditWindow {
    Q_OBJECT
public:
    // `entryId` empty: a new entry. Throws DbError, or std::runtime_error when the entry is gone.
    Tfrm_AccountBookEdit(FormContext context, const QString& entryId, QWidget* parent = nullptr);

    // What the fields hold now, as the service would save it.
    AccountBookEntry entry() const;

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    AccountBookEntry loaded_;
    QLineEdit* order_;
    QComboBox* type_;
    QLineEdit* amount_;
    QDateEdit* date_;
    QComboBox* way_;
    QLineEdit* remark_;
    QLineEdit* operator_;
};

} // namespace cl
