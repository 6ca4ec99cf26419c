/*
 * Builds the repair item editor: item fields and a type tree on the left, and on the right a row
 * of four unify controls over a grid with one price row per car type. The constructor loads the
 * item, or starts a new one under a type, fetches its price rows into rows_ and shows them. From
 * then on the grid is the working copy. Saving reads the grid back over rows_, so car types and
 * row identity come from rows_ and the four numbers from the cells, then hands item and rows to
 * RepairItemService.
 */
#include "main/core/repairitems/tfrm_itemedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/repairitems/price_row_columns.h"
#include "main/core/repairitems/repair_item_service.h"
#include "main/core/services/failure_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Shown with two decimals; readPriceRows parses this text back.
QTableWidgetItem* numberCell(const Money& value)
{
    auto* cell = new QTableWidgetItem(value.toString(2));
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

Tfrm_itemedit::Tfrm_itemedit(FormContext context, const QString& itemId, const QString& typeCode,
                             QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(namedLineEdit(u"edt_itemname"_s))
    , code_(namedLineEdit(u"edt_itemcode"_s))
    , unit_(new LookupComboBox(*this->context().db, LookupKind::Unit))
    , remark_(new QPlainTextEdit)
    , types_(new TypeTreeView(*this->context().db, TypeTree::Items))
    , prices_(new QTableWidget)
{
    setWindowTitle(u"维修项目编辑"_s);
    unit_->setObjectName(u"cbb_unit"_s);
    unit_->setEditable(true);
    remark_->setObjectName(u"mem_remark"_s);
    remark_->setTabChangesFocus(true);
    remark_->setMaximumHeight(60);
    types_->setObjectName(u"itemTypeTree"_s);
    types_->setAccessibleName(u"项目类型"_s);
    prices_->setObjectName(u"priceRows"_s);
    prices_->setAccessibleName(u"各车型价格"_s);
    setUpPriceRowGrid(prices_);
    // maxLength counts characters, not bytes.
    name_->setMaxLength(50);

    auto* fields = new QGridLayout;
    int row = 0;
    const auto add = [&](const QString& text, QWidget* field, bool required = false) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        if (required) label->setStyleSheet(u"color: red"_s);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row++, 1);
    };
    add(u"项目名称："_s, name_, true);
    add(u"项目编号："_s, code_);
    add(u"单        位："_s, unit_);
    add(u"备        注："_s, remark_);
    auto* typeLabel = new QLabel(u"项目类型："_s);
    typeLabel->setBuddy(types_);
    typeLabel->setStyleSheet(u"color: red"_s);
    fields->addWidget(typeLabel, row, 0, Qt::AlignTop);
    fields->addWidget(types_, row, 1);
    fields->setRowStretch(row, 1);

    auto* left = new QWidget;
    left->setLayout(fields);
    left->setMinimumWidth(300);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildUnifyRow());
    rightLayout->addWidget(prices_, 1);
    auto* panes = new QHBoxLayout(fieldPanel());
    panes->setContentsMargins(0, 0, 0, 0);
    panes->addWidget(left, 2);
    panes->addWidget(right, 3);

    // Both lookups are filled before the loaded values are set into them below.
    unit_->reload();
    types_->reload();
    RepairItemService service(*this->context().db, *this->context().catalog);
    if (!itemId.isEmpty()) {
        const std::optional<RepairItem> found = service.load(itemId);
        // A missing item throws out of the constructor, so no window is made for it.
        if (!found) throw std::runtime_error("该项目已不存在或已被删除");
        loaded_ = *found;
    } else {
        // A new item has an empty id and only the given type code, which may itself be empty.
        loaded_.typeCode = typeCode;
    }
    // A new item has one unsaved row per car type; an item keeps the rows it has.
    rows_ = service.priceRows(loaded_.id);
    name_->setText(loaded_.name);
    code_->setText(loaded_.code);
    unit_->setValue(loaded_.unit);
    remark_->setPlainText(loaded_.remark);
    // An item without a type leaves the tree's own selection alone.
    if (!loaded_.typeCode.isEmpty()) types_->selectCode(loaded_.typeCode);
    showPriceRows();
    resize(900, 520);
}

QWidget* Tfrm_itemedit::buildUnifyRow()
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Each entry ties a caption and object name to the grid column its button fills.
    const struct {
        QString caption;
        QString name;
        int column;
    } unifiers[] = {
        {u"工时单价"_s, u"unifyHourPrice"_s, HourPriceColumn},
        {u"工时"_s, u"unifyManHour"_s, ManHourColumn},
        {u"金额价格"_s, u"unifyAmount"_s, AmountColumn},
        {u"统一提成"_s, u"unifyCommission"_s, CommissionColumn},
    };
    for (const auto& u : unifiers) {
        auto* label = new QLabel(u.caption);
        auto* value = namedLineEdit(u.name);
        value->setFixedWidth(64);
        value->setAlignment(Qt::AlignRight);
        label->setBuddy(value);
        auto* button = new QPushButton(u"统一"_s);
        button->setObjectName(u.name + u"Button"_s);
        // The caption is prefixed with 统一 unless it already starts with it, so 统一提成 is not
        // doubled.
        button->setAccessibleName(u.caption.startsWith(u"统一"_s) ? u.caption : u"统一"_s + u.caption);
        button->setFixedWidth(48);
        const int column = u.column;
        // Each button reads its own box when clicked, not when built.
        connect(button, &QPushButton::clicked, this, [this, column, value] { unify(column, value); });
        row->addWidget(label);
        row->addWidget(value);
        row->addWidget(button);
        unifyControls_ << value << button;
    }
    row->addStretch(1);
    return box;
}

void Tfrm_itemedit::unify(int column, QLineEdit* value)
{
    const std::optional<Money> number = Money::parse(value->text());
    // A bad number is reported and no cell changes.
    if (!number) return context().tell(u"请输入正确的数值"_s, {}, this);
    for (int r = 0; r < prices_->rowCount(); ++r)
        prices_->setItem(r, column, numberCell(*number));
}

void Tfrm_itemedit::showPriceRows()
{
    prices_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        auto* carType = new QTableWidgetItem(rows_[r].carTypeName);
        // The car type cell stays read-only in every mode; the row belongs to that car type.
        carType->setFlags(carType->flags() & ~Qt::ItemIsEditable);
        prices_->setItem(r, CarTypeColumn, carType);
        const ItemPrice& p = rows_[r].price;
        prices_->setItem(r, HourPriceColumn, numberCell(p.hourPrice));
        prices_->setItem(r, ManHourColumn, numberCell(p.manHour));
        prices_->setItem(r, AmountColumn, numberCell(p.amount));
        prices_->setItem(r, CommissionColumn, numberCell(p.commission));
    }
}

bool Tfrm_itemedit::readPriceRows(QList<ItemPriceRow>& rows)
{
    // Starting from rows_ keeps each row's car type and identity; the grid has the same row order
    // because showPriceRows filled it from rows_.
    rows = rows_;
    for (int r = 0; r < rows.size(); ++r) {
        // Indexed by grid column with a null slot first, so the entries must stay in the order of
        // the column constants from HourPriceColumn to CommissionColumn.
        Money* targets[] = {nullptr, &rows[r].price.hourPrice, &rows[r].price.manHour, &rows[r].price.amount,
                            &rows[r].price.commission};
        for (int c = HourPriceColumn; c <= CommissionColumn; ++c) {
            const QTableWidgetItem* cell = prices_->item(r, c);
            const QString text = cell ? cell->text().trimmed() : QString();
            // An empty or missing cell counts as zero; any other text must parse.
            const std::optional<Money> number = text.isEmpty() ? Money() : Money::parse(text);
            if (!number) {
                // The detail names the car type and the last line of the column header; reading
                // stops at the first bad cell.
                context().tell(u"请输入正确的数值"_s,
                               rows[r].carTypeName + u" "_s +
                                   prices_->horizontalHeaderItem(c)->text().section(u'\n', -1),
                               this);
                return false;
            }
            *targets[c] = *number;
        }
    }
    return true;
}

void Tfrm_itemedit::showEvent(QShowEvent* event)
{
    // Applied on each show, so a mode set after construction takes effect before the window
    // appears.
    const bool viewing = mode() == Mode::View;
    name_->setReadOnly(viewing);
    code_->setReadOnly(viewing);
    remark_->setReadOnly(viewing);
    unit_->setEnabled(!viewing);
    types_->setEnabled(!viewing);
    prices_->setEditTriggers(viewing ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::AllEditTriggers);
    for (QWidget* control : unifyControls_)
        control->setEnabled(!viewing);
    EditWindow::showEvent(event);
}

bool Tfrm_itemedit::save()
{
    QList<ItemPriceRow> rows;
    if (!readPriceRows(rows)) return false;
    // Starting from loaded_ keeps the id and any field this window does not edit.
    RepairItem item = loaded_;
    item.name = name_->text();
    item.code = code_->text();
    item.unit = unit_->value();
    item.remark = remark_->toPlainText();
    item.typeCode = types_->currentCode();
    const bool saved = runSave([&] {
        RepairItemService service(*context().db, *context().catalog);
        // add fills item.id through its reference, so after a successful add loaded_ holds the new
        // id.
        mode() == Mode::Add ? service.add(item, rows) : service.change(item, rows);
    });
    // On failure everything typed stays in the window.
    if (!saved) return false;
    loaded_ = item;
    accept();
    return true;
}

} // namespace cl
