/*
 * Shows stock batches from the stock_st view beside a goods-type tree and colours batches whose
 * quantity is at or under their lower limit. The shop's zero-stock setting is read once at
 * construction. applyZeroStockFilter combines it with the 显示库存为0的货品 box, and each listing path
 * calls it before opening the grid. The type tree loads on the first show, and a window opened for
 * low stock lists those batches at that point. A sale price change goes through Tfrm_stockprice
 * and StockService, then the list refreshes and keeps the current row.
 */
#include "main/core/stock/tfrm_stockview.h"

#include "common/lan_notice.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/picker/type_tree_view.h"
#include "main/core/services/failure_text.h"
#include "main/core/stock/stock_service.h"
#include "main/core/stock/tfrm_stockprice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Batches at or under their goods' lower limit: light red behind orange text.
const QColor kLowStockBackground(255, 206, 206);
const QColor kLowStockText(255, 128, 0);

// Returns false when either cell fails to parse, so a row with a blank limit is never coloured.
// Quantity 3 with limit 5 is low, and so is 5 with 5.
bool belowLowerLimit(const ListRow& row)
{
    const auto quantity = Money::parse(row.text(u"库存数量"_s));
    const auto limit = Money::parse(row.text(u"库存下限"_s));
    return quantity && limit && *quantity <= *limit;
}

} // namespace

Tfrm_stockview::Tfrm_stockview(FormContext context, bool lowStockOnly, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , typeTree_(new TypeTreeView(*this->context().db, TypeTree::Goods))
    , zeroStockShown_(new QCheckBox(u"显示库存为0的货品"_s))
    , lowStockOnly_(lowStockOnly)
{
    setWindowTitle(u"库存查看"_s);
    typeTree_->setObjectName(u"goodsTypeTree"_s);
    typeTree_->setAccessibleName(u"货品类型"_s);
    zeroStockShown_->setObjectName(u"chk_zerostock"_s);
    auto* panes = new QSplitter(Qt::Horizontal);
    // The splitter takes the grid's place in the window layout, and the layout item that is handed
    // back is deleted. The grid is then added back as the right-hand pane.
    delete layout()->replaceWidget(grid(), panes);
    panes->addWidget(typeTree_);
    panes->addWidget(grid());
    panes->setStretchFactor(1, 1);
    // Extra width goes to the grid pane; the tree starts at 180 px.
    panes->setSizes({180, 820});
    addCommandButton(u"预警货品"_s, u"btn_alarm"_s, [this] { showLowStock(); });
    addCommandButton(
        u"修改售价"_s, u"btn_saleprice"_s, [this] { changeSalePrice(); }, true);
    auto* legend = new QLabel(u"低于库存下限  "_s);
    legend->setAutoFillBackground(true);
    legend->setStyleSheet(
        u"background: %1; color: %2"_s.arg(kLowStockBackground.name(), kLowStockText.name()));
    statusBar()->addPermanentWidget(zeroStockShown_);
    statusBar()->addPermanentWidget(legend);
    connect(typeTree_, &TypeTreeView::typeChosen, this, [this](const QString& code) { showType(code); });
    // The filter is set before search() so the new condition applies to that search.
    connect(zeroStockShown_, &QCheckBox::toggled, this, [this] {
        applyZeroStockFilter();
        search();
    });
    // If reading the setting fails, zeroStockHidden_ stays false and batches without stock stay
    // visible.
    try {
        zeroStockHidden_ = StockService(*this->context().db, *this->context().catalog).zeroStockHidden();
    } catch (...) {
        tellCurrentFailure();
    }
    applyZeroStockFilter();
    resize(1000, 620);
}

ListDeclaration Tfrm_stockview::declaration() const
{
    QStringList hidden{u"goodstypeid"_s, u"goodsid"_s, u"stockreceivesecondaryid"_s};
    // Without the cost-view right, the cost columns are hidden, just as the price dialog leaves
    // out its cost row.
    if (!context().isGranted(u"p_costlook_view"_s)) hidden << u"成本"_s << u"总成本"_s << u"上次进价"_s;
    return ListDeclaration{}
        .view(u"stock_st"_s)
        .idColumn(u"stockid"_s)
        .hide(hidden)
        .decimals(u"库存数量"_s, 2)
        .decimals(u"销售数量"_s, 2)
        .showAs(u"采购日期"_s, CellKind::Date)
        .countUnder(u"货品名称"_s)
        .sumUnder({u"库存数量"_s, u"总成本"_s, u"预售额"_s})
        .hideSearch({u"goodstypeid"_s, u"goodsid"_s})
        .without({ListButton::Add, ListButton::Change, ListButton::Delete})
        .onDoubleClick(RowActivation::Change)
        .notice(QString(notice::kChangeStock))
        .styleRows([](const ListRow& row) {
            // Low rows get orange text on light red, the same colours as the status-bar legend.
            return belowLowerLimit(row) ? RowStyle{kLowStockText, kLowStockBackground} : RowStyle{};
        });
}

void Tfrm_stockview::showEvent(QShowEvent* event)
{
    ListWindow::showEvent(event);
    // Only the first show loads the tree and applies lowStockOnly_; later shows just pass through
    // to the base class.
    if (!firstShow_) return;
    firstShow_ = false;
    try {
        typeTree_->reload();
    } catch (...) {
        tellCurrentFailure();
    }
    if (lowStockOnly_) showLowStock();
}

void Tfrm_stockview::applyZeroStockFilter()
{
    // The filter applies only when the shop hides zero stock and the box is unticked. It keeps
    // quantities above 0, so negative quantities are hidden as well.
    const bool filtered = zeroStockHidden_ && !zeroStockShown_->isChecked();
    setExtraConditions(filtered ? QList<ColumnCondition>{{{u"库存数量"_s}, ColumnCondition::Test::Above, 0}}
                                : QList<ColumnCondition>{});
}

void Tfrm_stockview::showType(const QString& code)
{
    try {
        applyZeroStockFilter();
        // An empty code lists every batch; otherwise only batches whose type id starts with the
        // code are listed.
        grid()->open(code.isEmpty() ? listQuery().all()
                                    : listQuery().where(
                                          {{{u"goodstypeid"_s}, ColumnCondition::Test::StartsWith, code}}));
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_stockview::showLowStock()
{
    try {
        // Every low batch, whether or not batches without stock are hidden.
        setExtraConditions({});
        const ListStatement statement =
            listQuery().where({{{u"库存数量"_s}, ColumnCondition::Test::NotAboveColumn, u"库存下限"_s}});
        // The filter is put back only after the statement is built. This listing carries no
        // zero-stock condition, but later searches still do.
        applyZeroStockFilter();
        grid()->open(statement);
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_stockview::onChange()
{
    // The declaration maps a double-click to Change, so a double-click also opens the sale price
    // dialog.
    changeSalePrice();
}

void Tfrm_stockview::changeSalePrice()
{
    const ListRow row = currentRow();
    // Nothing happens when there is no current row.
    if (!row.isValid()) return;
    Tfrm_stockprice dialog(context(), row, this);
    if (context().runModal(dialog) != QDialog::Accepted) return;
    try {
        // A false result means the batch row no longer exists; the user is told and the list is
        // not refreshed.
        if (!StockService(*context().db, *context().catalog)
                 .changeSalePrice(row.text(u"stockid"_s), dialog.newPrice()))
            return tell(u"该库存记录已不存在"_s);
    } catch (...) {
        return tellCurrentFailure();
    }
    // The row is remembered before the refresh so the selection comes back to the same batch.
    grid()->rememberCurrentRow();
    refresh();
}

void Tfrm_stockview::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    tell(failure.headline, failure.detail);
}

} // namespace cl
