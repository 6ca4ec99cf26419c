/*
 * Edits one lookup list in a two-column grid: the hidden first column holds each entry's id and
 * the second holds its value. On first show the list is read into the model and into saved_, an
 * id-to-value snapshot. Adding and deleting change only the model and removed_. Saving compares
 * the model with saved_ and removed_, builds one LookupChanges for the service, and then reloads
 * so the snapshot matches what was stored. The record count label follows every row insert and
 * removal through the model's signals.
 */
#include "main/core/settings/tfrm_base.h"

#include "main/core/services/failure_text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Column 0 holds the id and is hidden. Column 1 is the only one the user sees and edits.
constexpr int kIdColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kColumnWidth = 180;

// Cell editors carry the column's caption, so a screen reader names the value being typed.
class NamedCellDelegate : public QStyledItemDelegate {
public:
    NamedCellDelegate(QString name, QObject* parent)
        : QStyledItemDelegate(parent)
        , name_(std::move(name))
    {}

    // The base delegate builds the usual editor for the cell, and this method then names it. A
    // null editor, for a cell that cannot be edited, is passed back untouched.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) editor->setAccessibleName(name_);
        return editor;
    }

private:
    QString name_;
};

} // namespace

// service_ is built from context_'s db and catalog, so context_ must be declared, and therefore
// initialised, before service_, as it is.
Tfrm_base::Tfrm_base(FormContext context, LookupTable table, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , service_(*context_.db, *context_.catalog, std::move(table))
    , model_(new QStandardItemModel(0, 2, this))
    , view_(new QTableView)
    , count_(new QLabel)
{
    const LookupTable& t = service_.table();
    setWindowTitle(t.windowCaption);
    model_->setHorizontalHeaderLabels({t.idColumn, t.caption});

    auto* add = new QPushButton(u"增加"_s);
    auto* remove = new QPushButton(u"删除"_s);
    auto* save = new QPushButton(u"保存"_s);
    auto* close = new QPushButton(u"关闭"_s);
    add->setObjectName(u"btn_add"_s);
    remove->setObjectName(u"btn_delete"_s);
    save->setObjectName(u"btnSave"_s);
    close->setObjectName(u"btn_close"_s);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, save, close})
        buttons->addWidget(b);
    buttons->addStretch(1);

    view_->setObjectName(u"cxgrdtab1"_s);
    view_->setAccessibleName(t.caption);
    view_->setModel(model_);
    view_->setItemDelegate(new NamedCellDelegate(t.caption, view_));
    // The id stays in the model for collectChanges and removeCurrent but is never shown.
    view_->setColumnHidden(kIdColumn, true);
    view_->setColumnWidth(kValueColumn, kColumnWidth);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a row start an edit. Id items are not editable, so only the
    // value column opens an editor.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->horizontalHeader()->setSectionsMovable(false);
    view_->setMinimumSize(kColumnWidth + 60, 360);
    count_->setObjectName(u"recordCount"_s);

    auto* page = new QVBoxLayout(this);
    page->addLayout(buttons);
    page->addWidget(view_, 1);
    page->addWidget(count_);

    connect(add, &QPushButton::clicked, this, &Tfrm_base::addEntry);
    connect(remove, &QPushButton::clicked, this, &Tfrm_base::removeCurrent);
    connect(save, &QPushButton::clicked, this, &Tfrm_base::saveChanges);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // These connections keep the count in step with the model, so addEntry and removeCurrent need
    // no direct call.
    connect(model_, &QStandardItemModel::rowsInserted, this, &Tfrm_base::updateCount);
    connect(model_, &QStandardItemModel::rowsRemoved, this, &Tfrm_base::updateCount);
    updateCount();
}

void Tfrm_base::showEvent(QShowEvent* event)
{
    // Only the first show reads the list. Later shows keep the grid as it is, unsaved edits
    // included.
    if (!loaded_) {
        loaded_ = true;
        load();
    }
    BaseDialog::showEvent(event);
}

void Tfrm_base::load()
{
    loaded_ = true;
    try {
        // The read runs before the grid is cleared, so a failing read leaves the previous rows,
        // saved_ and removed_ as they were.
        const QList<LookupEntry> entries = service_.read();
        model_->removeRows(0, model_->rowCount());
        saved_.clear();
        removed_.clear();
        for (const LookupEntry& entry : entries) {
            auto* id = new QStandardItem(entry.id);
            id->setEditable(false);
            model_->appendRow({id, new QStandardItem(entry.value)});
            // saved_ keeps each value as read. collectChanges compares against it to tell renamed
            // entries from untouched ones.
            saved_.insert(entry.id, entry.value);
        }
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context_.tell(failure.headline, failure.detail, this);
    }
    // This also runs after a failed read, where no row signal fires.
    updateCount();
}

void Tfrm_base::addEntry()
{
    // The id comes from the service when the row is made, before any save. Because the id has no
    // entry in saved_, the row counts as an addition.
    auto* id = new QStandardItem(service_.newId());
    id->setEditable(false);
    // New rows go on top and go straight into editing of their value cell.
    model_->insertRow(0, {id, new QStandardItem()});
    const QModelIndex value = model_->index(0, kValueColumn);
    view_->setCurrentIndex(value);
    view_->edit(value);
}

void Tfrm_base::removeCurrent()
{
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    if (!context_.ask(u"确认要删除本条记录吗？"_s, this)) return;
    const QString id = model_->item(current.row(), kIdColumn)->text();
    // Only ids that came from the database are queued for deletion. A row added since the last
    // load simply disappears from the grid.
    if (saved_.contains(id)) removed_.insert(id);
    model_->removeRow(current.row());
}

LookupChanges Tfrm_base::collectChanges() const
{
    LookupChanges changes;
    // Deletions come from removed_, because those rows are no longer in the model.
    changes.removed = QStringList(removed_.begin(), removed_.end());
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QString id = model_->item(row, kIdColumn)->text();
        const QString value = model_->item(row, kValueColumn)->text().trimmed();
        const auto saved = saved_.constFind(id);
        // A row not in saved_ is new, and a new row left blank is dropped: pressing 增加 and then 保存
        // without typing writes nothing. A known row counts as renamed only when its trimmed value
        // differs from the one read, so ' Red ' typed over a read 'Red' is no change. A known row
        // that was emptied is still sent, as a rename to an empty value.
        if (saved == saved_.constEnd()) {
            if (!value.isEmpty()) changes.added.append({id, value});
        } else if (*saved != value) {
            changes.renamed.append({id, value});
        }
    }
    return changes;
}

bool Tfrm_base::saveChanges()
{
    // A value still being typed reaches the model when its editor loses the focus.
    view_->setFocus();
    const LookupChanges changes = collectChanges();
    // When the grid matches what was read, this returns true without touching the database.
    if (changes.isEmpty()) return true;
    try {
        service_.save(changes);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context_.tell(failure.headline, failure.detail, this);
        return false;
    }
    // Reloading clears removed_ and refills saved_ from the stored list, so hasUnsavedChanges
    // becomes false.
    load();
    return true;
}

void Tfrm_base::updateCount()
{
    // The count is the model's row count, which includes new rows not yet saved.
    count_->setText(u"记录数：%1"_s.arg(model_->rowCount()));
}

} // namespace cl
