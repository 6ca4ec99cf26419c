/*
 * Lists the repair items, with a type tree to the left that narrows the list and a table under the
 * list that shows the current item's price for each car type. The constructor swaps the base grid
 * for two nested splitters. It then wires a tree choice to showType and a change of the grid's
 * current row to showPriceRows, so the price table always follows the list. The tree is filled on
 * first show and again after the type editor closes. Each service call catches its own failure and
 * reports it through tell, so nothing escapes a slot.
 */
#include "main/core/repairitems/tfrm_itemview.h"

#include "common/lan_notice.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/repairitems/price_row_columns.h"
#include "main/core/repairitems/repair_item_service.h"
#include "main/core/repairitems/tfrm_itemedit.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/tfrm_typeedit.h"

#include <QItemSelectionModel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

// The tree is built from this->context() because the context parameter has already been moved into
// the base.
Tfrm_itemview::Tfrm_itemview(FormContext context, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , typeTree_(new TypeTreeView(*this->context().db, TypeTree::Items))
    , priceRows_(new QTableWidget)
{
    setWindowTitle(u"维修项目信息"_s);
    typeTree_->setObjectName(u"itemTypeTree"_s);
    typeTree_->setAccessibleName(u"项目分类"_s);
    priceRows_->setObjectName(u"priceRows"_s);
    priceRows_->setAccessibleName(u"各车型价格"_s);
    priceRows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpPriceRowGrid(priceRows_);

    // The list takes the right; the type tree goes to its left and the price rows below it.
    auto* lists = new QSplitter(Qt::Vertical);
    auto* panes = new QSplitter(Qt::Horizontal);
    // replaceWidget hands back the layout item that held the grid; deleting it frees only that
    // item, and the grid itself is then re-parented into the vertical splitter.
    delete layout()->replaceWidget(grid(), panes);
    lists->addWidget(grid());
    lists->addWidget(priceRows_);
    // A 3:1 stretch gives the list three quarters of any extra height and the price rows one
    // quarter.
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 1);
    panes->addWidget(typeTree_);
    panes->addWidget(lists);
    panes->setStretchFactor(1, 1);
    // The tree starts 180 pixels wide and the lists 820; stretch factor 1 on the lists makes them
    // take any extra width when the window grows.
    panes->setSizes({180, 820});

    addCommandButton(u"维修项目分类"_s, u"btn_itemtype"_s, [this] { editItemTypes(); });
    connect(typeTree_, &TypeTreeView::typeChosen, this, [this](const QString& code) { showType(code); });
    // The selection model's currentRowChanged fires on keyboard moves as well as clicks, so the
    // price rows never show a row other than the current one.
    connect(grid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showPriceRows(); });
    resize(1000, 620);
}

ListDeclaration Tfrm_itemview::declaration() const
{
    // itemtypeid is hidden from view but stays in the query, because showType filters on it.
    return ListDeclaration{}
        .view(u"item_st"_s)
        .idColumn(u"itemid"_s)
        .hide({u"itemtypeid"_s})
        .width(u"项目名称"_s, 160)
        .showAs(u"操作日期"_s, CellKind::Date)
        .countUnder(u"项目名称"_s)
        .hideSearch({u"操作员"_s, u"操作日期"_s})
        .searchFirst(u"项目名称"_s)
        .initialsOf(u"项目名称"_s, u"拼音码"_s)
        .onDoubleClick(RowActivation::Change)
        .notice(QString(notice::kChangeItem))
        .report(u"item.frf"_s, PrintRoute::Direct);
}

void Tfrm_itemview::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    // The tree is loaded only while it is empty, so a failed first load is retried on the next
    // show.
    if (typeTree_->topLevelItemCount() == 0) reloadTypeTree();
}

void Tfrm_itemview::reloadTypeTree()
{
    try {
        typeTree_->reload();
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    }
}

void Tfrm_itemview::showType(const QString& code)
{
    try {
        // An empty code shows every item. Otherwise the filter keeps rows whose itemtypeid starts
        // with the code, so code "01" keeps both "01" and "0102".
        if (code.isEmpty())
            grid()->open(listQuery().all());
        else
            grid()->open(listQuery().where({{{u"itemtypeid"_s}, ColumnCondition::Test::StartsWith, code}}));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    }
    // Price rows are refreshed even after a failed open, because the current row may have changed
    // or gone.
    showPriceRows();
}

void Tfrm_itemview::showPriceRows()
{
    // Clearing first means that no current row, or a failed load, leaves the table empty rather
    // than stale.
    priceRows_->setRowCount(0);
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    QList<ItemPriceRow> rows;
    try {
        rows = RepairItemService(*context().db, *context().catalog).priceRows(record.text(u"itemid"_s));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        // tell returns void, so `return tell(...)` reports the failure and leaves before any rows
        // are written.
        return tell(failure.headline, failure.detail);
    }
    priceRows_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ItemPrice& p = rows[i].price;
        // Cells are the car type name, then hour price, man-hours, amount and commission, each
        // with two decimals.
        const QStringList cells{rows[i].carTypeName, p.hourPrice.toString(2), p.manHour.toString(2),
                                p.amount.toString(2), p.commission.toString(2)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Every column except the car type holds a number and is right-aligned.
            if (c != CarTypeColumn) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            priceRows_->setItem(i, c, cell);
        }
    }
}

void Tfrm_itemview::onAdd()
{
    try {
        // Adding is refused until at least one item type exists, and the user is pointed to the
        // type button.
        if (!RepairItemService(*context().db, *context().catalog).hasItemTypes())
            return tell(u"请先添加项目类型"_s, u"点击本页面中的“项目分类”按钮进行添加！"_s);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    ListWindow::onAdd();
}

std::unique_ptr<EditWindow> Tfrm_itemview::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    const QString id = mode == EditWindow::Mode::Add ? QString() : record.text(u"itemid"_s);
    // The id is empty for Add. The tree's current type code is passed in both modes.
    return std::make_unique<Tfrm_itemedit>(context(), id, typeTree_->currentCode(), this);
}

void Tfrm_itemview::onDelete()
{
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    if (!context().ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        RepairItemService(*context().db, *context().catalog).remove(record.text(u"itemid"_s));
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    // The current position is remembered before refresh, so the grid can return near it after the
    // deleted row is gone.
    grid()->rememberCurrentRow();
    refresh();
    showPriceRows();
}

void Tfrm_itemview::editItemTypes()
{
    try {
        // Without p_base_edit the type editor never opens. An early return, like a failure, skips
        // the tree reload.
        if (!context().isGranted(u"p_base_edit"_s)) return tell(kNoEditRightText);
        Tfrm_typeedit editor(context(), TypeTree::Items, this);
        context().runModal(editor);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    reloadTypeTree();
}

} // namespace cl
