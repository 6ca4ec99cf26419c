#pragma once

#include "main/core/customers/address_book.h"
#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

class QLabel;
class QTableWidget;

namespace cl {

// The address-book export ("导出通讯录") of the SMS composer: the live customers with a tick
// each; "导出" puts the ticked ones with a mobile number into the SMS outbox as one batch.
class Tfrm_clientlist : public BaseDialog {
    Q_OBJECT
public:
    // Throws DbError when the customers cannot be read.
    Tfrm_clientlist(FormContext context, QString batchId, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    // Ticks every row, none, or the other ones.
    void tickAll(bool ticked);
    void invertTicks();
    // Exports the ticked rows; closes the window after the commit.
    void exportTicked();

private:
    QList<AddressBookEntry> entriesAsTicked() const;

    FormContext context_;
    QString batchId_;
    QList<AddressBookEntry> entries_;
    QTableWidget* table_;
    QLabel* footer_;
};

} // namespace cl
