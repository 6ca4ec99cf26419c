#include "main/core/stock/tfrm_initalinventoryview.h"

#include "common/lan_notice.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/goods/tfrm_goodsview.h"
#include "main/core/services/failure_text.h"
#include "main/core/stock/opening_stock.h"
#include "main/core/stock/tfrm_initalinventoryedit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QStringList kTitles{u"货品名称"_s, u"规格"_s, u"单位"_s, u"品牌"_s, u"类型"_s,  u"编号"_s,
                          u"成本价"_s,   u"数量"_s, u"金额"_s, u"仓库"_s, u"销售价"_s};

} // namespace

Tfrm_InitalInventoryview::Tfrm_InitalInventoryview(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , entries_(new QTableWidget(0, int(kTitles.size())))
    , footer_(new QLabel)
    , picker_(new PickerWidget(context_, goodsPicker()))
    , add_(new QPushButton(u"︾"_s))
    , remove_(new QPushButton(u"︽"_s))
    , goods_(new QPushButton(u"货品信息"_s))
{
    setWindowTitle(u"初期库存"_s);
    entries_->setObjectName(u"grid_entries"_s);
    entries_->setAccessibleName(u"期初库存"_s);
    entries_->setHorizontalHeaderLabels(kTitles);
    entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    footer_->setObjectName(u"lbl_footer"_s);
    add_->setObjectName(u"btn_add"_s);
    add_->setAccessibleName(u"添加期初库存"_s);
    remove_->setObjectName(u"btn_remove"_s);
    remove_->setAccessibleName(u"删除期初库存"_s);
    goods_->setObjectName(u"btn_goods"_s);

    auto* caption = new QLabel(u"期初库存录入"_s);
    caption->setStyleSheet(u"font-size: 16pt; font-weight: bold"_s);
    auto* note = new QLabel(u"产生过交易记录后就不能再进行期初库存录入"_s);
    note->setStyleSheet(u"color: red"_s);
    auto* goodsTab = new QWidget;
    auto* goodsLayout = new QVBoxLayout(goodsTab);
    goodsLayout->addWidget(picker_, 1);
    auto* goodsButtons = new QHBoxLayout;
    goodsButtons->addStretch();
    goodsButtons->addWidget(goods_);
    goodsLayout->addLayout(goodsButtons);
    auto* tabs = new QTabWidget;
    tabs->addTab(goodsTab, u"货品信息"_s);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addStretch();
    lineButtons->addWidget(add_);
    lineButtons->addWidget(remove_);
    lineButtons->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addWidget(caption);
    page->addWidget(note);
    page->addWidget(entries_, 1);
    page->addWidget(footer_);
    page->addLayout(lineButtons);
    page->addWidget(tabs, 1);

    connect(add_, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeEntry(); });
    connect(picker_, &PickerWidget::chosen, this, [this] { addEntry(); });
    connect(entries_, &QTableWidget::cellDoubleClicked, this, [this] { removeEntry(); });
    connect(goods_, &QPushButton::clicked, this, [this] {
        try {
            Tfrm_goodsview goods(context_, this);
            goods.openList();
            context_.runModal(goods);
            picker_->search();
        } catch (...) {
            tellCurrentFailure();
        }
    });
    resize(1000, 680);
    reload();
}

void Tfrm_InitalInventoryview::reload()
{
    try {
        OpeningStockService service(*context_.db, *context_.catalog);
        const QList<OpeningStockRow> rows = service.entries();
        entries_->setRowCount(int(rows.size()));
        ids_.clear();
        Money quantity;
        Money amount;
        for (int r = 0; r < rows.size(); ++r) {
            const OpeningStockRow& row = rows.at(r);
            ids_ << row.id;
            const QStringList cells{row.goodsName,
                                    row.spec,
                                    row.unit,
                                    row.brand,
                                    row.type,
                                    row.code,
                                    row.cost.toString(2),
                                    row.quantity.toString(3),
                                    row.amount.toString(2),
                                    row.storage,
                                    row.salePrice.toString(2)};
            for (int c = 0; c < cells.size(); ++c)
                entries_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
            quantity += row.quantity;
            amount += row.amount;
        }
        footer_->setText(u"记录条数：%1    数量：%2    金额：%3"_s.arg(rows.size())
                             .arg(quantity.toString(2), amount.toString(2)));
        const bool open = !service.isClosed();
        add_->setEnabled(open);
        remove_->setEnabled(open);
        goods_->setEnabled(open);
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_InitalInventoryview::addEntry()
{
    if (!add_->isEnabled()) return;
    const QVariantMap goods = picker_->currentValues();
    if (goods.isEmpty()) return;
    try {
        Tfrm_InitalInventoryedit dialog(context_, goods, this);
        if (context_.runModal(dialog) != QDialog::Accepted) return;
        OpeningStockService(*context_.db, *context_.catalog).add(dialog.entry());
    } catch (...) {
        return tellCurrentFailure();
    }
    if (context_.announce) context_.announce(QString(notice::kChangeStock));
    reload();
}

void Tfrm_InitalInventoryview::removeEntry()
{
    if (!remove_->isEnabled()) return;
    const int row = entries_->currentRow();
    if (row < 0 || row >= ids_.size()) return;
    if (!context_.ask || !context_.ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        OpeningStockService(*context_.db, *context_.catalog).remove(ids_.at(row));
    } catch (const OpeningStockRefused& refused) {
        if (context_.tell) context_.tell(QString::fromStdString(refused.what()), {}, this);
        return;
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        if (context_.tell) context_.tell(u"删除失败"_s, failure.headline + u'\n' + failure.detail, this);
        return;
    }
    if (context_.announce) context_.announce(QString(notice::kChangeStock));
    reload();
}

void Tfrm_InitalInventoryview::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    if (context_.tell) context_.tell(failure.headline, failure.detail, this);
}

} // namespace cl
