/*
 * Shows the address book, loaded once by the constructor, as a table with a checkbox in column 0
 * and six read-only text columns, one row per entry in list order. The select-all, clear and
 * invert buttons change only the checkboxes. Export rebuilds the entries with their tick flags
 * from the table and hands them, with the batch id, to exportToOutbox. On any failure the dialog
 * tells the failure and stays open; on success it tells the user and closes with accept().
 */
#include "main/core/customers/tfrm_clientlist.h"

#include "main/core/services/failure_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Clears only the editable flag and keeps the item's other default flags, so cells can still be
// selected as part of a row but open no editor.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The address book is read in the initializer list, which runs in declaration order, so context_
// is already set when entries_ uses its database. A throwing read means the dialog is never built.
Tfrm_clientlist::Tfrm_clientlist(FormContext context, QString batchId, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , batchId_(std::move(batchId))
    , entries_(readAddressBook(*context_.db))
    , table_(new QTableWidget)
    , footer_(new QLabel)
{
    setWindowTitle(u"导出通讯录"_s);
    table_->setObjectName(u"grd_clients"_s);
    table_->setAccessibleName(u"客户通讯录"_s);
    const QStringList captions{u"选择"_s, u"客户名称"_s, u"手机"_s, u"电话"_s,
                               u"生日"_s, u"地址"_s,     u"备注"_s};
    // The column count comes from the caption list, so the seven captions and the seven items set
    // per row must stay in step.
    table_->setColumnCount(int(captions.size()));
    table_->setHorizontalHeaderLabels(captions);
    table_->setRowCount(int(entries_.size()));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < entries_.size(); ++row) {
        const AddressBookEntry& e = entries_.at(row);
        auto* tick = new QTableWidgetItem;
        // Set without ItemIsEditable, so a click toggles the check box but never opens a text
        // editor on the tick cell.
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        table_->setItem(row, 0, tick);
        table_->setItem(row, 1, readOnlyItem(e.name));
        table_->setItem(row, 2, readOnlyItem(e.cellphone));
        table_->setItem(row, 3, readOnlyItem(e.tel));
        // An invalid (unknown) birthday shows as an empty cell; a valid one shows as an ISO date
        // such as 1980-05-03.
        table_->setItem(row, 4,
                        readOnlyItem(e.birthday.isValid() ? e.birthday.toString(Qt::ISODate) : QString()));
        table_->setItem(row, 5, readOnlyItem(e.address));
        table_->setItem(row, 6, readOnlyItem(e.remark));
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    footer_->setObjectName(u"lbl_count"_s);
    // Counts every loaded entry, not the ticked ones, and is not updated when ticks change.
    footer_->setText(u"记录数:%1"_s.arg(entries_.size()));

    auto* buttons = new QHBoxLayout;
    // Captures the local layout by reference; it is only called inside this constructor, while
    // that layout is alive.
    const auto addButton = [&](const QString& text, const QString& name, auto action) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    };
    addButton(u"全选"_s, u"btn_all"_s, [this] { tickAll(true); });
    addButton(u"清空"_s, u"btn_none"_s, [this] { tickAll(false); });
    addButton(u"反选"_s, u"btn_invert"_s, [this] { invertTicks(); });
    // The stretch pushes export and close to the right, away from the three tick buttons.
    buttons->addStretch(1);
    addButton(u"导出"_s, u"btn_export"_s, [this] { exportTicked(); });
    addButton(u"关闭"_s, u"btn_close"_s, [this] { reject(); });

    // Installing the page layout on the dialog reparents the buttons, table_ and footer_ to it, so
    // the dialog owns them.
    auto* page = new QVBoxLayout(this);
    page->addLayout(buttons);
    page->addWidget(table_, 1);
    page->addWidget(footer_);
    resize(760, 480);
}

void Tfrm_clientlist::tickAll(bool ticked)
{
    // Relies on every row having the tick item the constructor put in column 0.
    for (int row = 0; row < table_->rowCount(); ++row)
        table_->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void Tfrm_clientlist::invertTicks()
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* tick = table_->item(row, 0);
        tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

QList<AddressBookEntry> Tfrm_clientlist::entriesAsTicked() const
{
    // Works on a copy, so entries_ keeps its original tick flags and each export reads the ticks
    // afresh. Row i of the table is entries_[i], since the table is filled in list order and never
    // re-sorted here.
    QList<AddressBookEntry> entries = entries_;
    for (int row = 0; row < entries.size(); ++row)
        entries[row].ticked = table_->item(row, 0)->checkState() == Qt::Checked;
    return entries;
}

void Tfrm_clientlist::exportTicked()
{
    // Any exception is caught and turned into a headline and detail by describeCurrentFailure,
    // then shown to the user. The early return keeps the dialog open with its ticks so the export
    // can be retried.
    try {
        exportToOutbox(*context_.db, *context_.catalog, batchId_, entriesAsTicked());
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context_.tell(failure.headline, failure.detail, this);
        return;
    }
    // Reached only when the export did not throw; the success message comes before the dialog
    // closes.
    context_.tell(u"导出成功!"_s, {}, this);
    accept();
}

} // namespace cl
