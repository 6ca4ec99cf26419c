/*
 * Shows the saved opening-stock entries in a grid with totals, and lets the user add them one
 * goods at a time or import them from a workbook until the service reports the opening period
 * closed. On the goods tab, the picker and the edit dialog feed addEntry. On the sheet tab, a
 * workbook is read on a worker into the sheet model, and importSheet sends the model's lines to an
 * import job. Each change goes through OpeningStockService or the import and is followed by
 * reload. reload rebuilds the grid, the ids_ list that parallels its rows, and the enabled state
 * of the commands.
 */
#include "main/core/stock/tfrm_initalinventoryview.h"

#include "common/schema_catalog.h"
#include "main/core/framework/background/job_progress.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/import/sheet_reading.h"
#include "main/core/goods/tfrm_goodsview.h"
#include "main/core/services/failure_text.h"
#include "main/core/stock/opening_sheet_model.h"
#include "main/core/stock/opening_stock.h"
#include "main/core/stock/opening_stock_import.h"
#include "main/core/stock/tfrm_initalinventoryedit.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Grid column titles; reload fills cells in exactly this order, so the two lists must change
// together.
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
    , tabs_(new QTabWidget)
    , sheet_(new OpeningSheetModel(this))
    , reading_(new SheetReading(this))
    , importJob_(new JobSlot(this))
{
    // The load button treats an empty name, or an unset function, as a cancelled choice.
    askFileName = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, u"Excel导入"_s, {},
                                            u"Excel   文件(*.xls *.xlsx);;Excel 97-2003 文件(*.xls)"_s);
    };
    setWindowTitle(u"初期库存"_s);
    picker_->ownSearchKey(this);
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
    tabs_->setObjectName(u"tabs"_s);
    tabs_->addTab(goodsTab, u"货品信息"_s);
    tabs_->addTab(buildSheetTab(), u"Excel导入"_s);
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
    page->addWidget(tabs_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeEntry(); });
    // Choosing in the picker and double-clicking an entry act like ︾ and ︽ and pass through the
    // same guards.
    connect(picker_, &PickerWidget::chosen, this, [this] { addEntry(); });
    connect(entries_, &QTableWidget::cellDoubleClicked, this, [this] { removeEntry(); });
    // Edits goods in a modal list, then searches again so the picker shows the changes; any
    // exception becomes a message, so nothing escapes the Qt slot.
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
    // This must follow buildSheetTab, since reload refreshes type_, which is only created there.
    reload();
}

QWidget* Tfrm_InitalInventoryview::buildSheetTab()
{
    sheetTab_ = new QWidget;
    sheetGrid_ = new QTableView;
    sheetGrid_->setObjectName(u"grid_sheet"_s);
    sheetGrid_->setAccessibleName(u"表格中的期初库存"_s);
    sheetGrid_->setModel(sheet_);
    sheetGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sheetGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheetGrid_->horizontalHeader()->setStretchLastSection(true);
    sheetSummary_ = new QLabel;
    sheetSummary_->setObjectName(u"lbl_sheetsummary"_s);
    type_ = new GoodsTypeBox(*context_.db);
    type_->setObjectName(u"cbb_goodstype"_s);
    auto* typeLabel = new QLabel(u"货品类型:"_s);
    typeLabel->setBuddy(type_);
    load_ = new QPushButton(u"Excel导入"_s);
    load_->setObjectName(u"btn_excel"_s);
    copyType_ = new QPushButton(u"复制类型ID到粘贴板"_s);
    copyType_->setObjectName(u"btn_copytype"_s);
    auto* controls = new QHBoxLayout;
    controls->addWidget(typeLabel);
    controls->addWidget(type_, 1);
    controls->addWidget(copyType_);
    controls->addWidget(load_);
    controls->addWidget(sheetSummary_, 1);
    auto* layout = new QVBoxLayout(sheetTab_);
    layout->addLayout(controls);
    layout->addWidget(sheetGrid_, 1);

    connect(load_, &QPushButton::clicked, this, [this] {
        const QString path = askFileName ? askFileName(this) : QString();
        if (!path.isEmpty()) startReading(path);
    });
    connect(copyType_, &QPushButton::clicked, this, &Tfrm_InitalInventoryview::copyTypeCode);
    return sheetTab_;
}

void Tfrm_InitalInventoryview::startReading(const QString& path)
{
    // Cleared first so that openSheet reports only this read; only the success callback sets it
    // again.
    loaded_ = false;
    reading_->start<QList<OpeningSheetLine>>(
        path, [](const Sheet& sheet) { return readOpeningSheet(sheet); },
        [this](QList<OpeningSheetLine> lines) {
            loaded_ = true;
            showSheet(std::move(lines));
        },
        [this](const QString& reason) {
            showSheet({});
            context_.tell(u"当前表格断裂处错误，"_s, reason, this);
        },
        {});
}

bool Tfrm_InitalInventoryview::openSheet(const QString& path)
{
    startReading(path);
    // Returns loaded_ after waiting; startReading cleared it and only a successful read sets it.
    reading_->waitForEnd();
    return loaded_;
}

void Tfrm_InitalInventoryview::showSheet(QList<OpeningSheetLine> lines)
{
    // Lines with a problem text are shown but counted as not importable; e.g. 10 lines with 2
    // problems read 共10条…其中2条不能导入.
    qsizetype bad = 0;
    for (const OpeningSheetLine& line : lines)
        bad += line.problem.isEmpty() ? 0 : 1;
    sheetSummary_->setText(
        lines.isEmpty() ? QString()
                        : u"共%1条记录(已去除重复记录)，其中%2条不能导入"_s.arg(lines.size()).arg(bad));
    sheet_->show(std::move(lines));
}

void Tfrm_InitalInventoryview::copyTypeCode()
{
    const QString code = type_->code();
    if (code.isEmpty()) {
        context_.tell(u"请选择货品类型"_s, {}, this);
        return;
    }
    QGuiApplication::clipboard()->setText(code);
    context_.tell(u"复制成功!"_s, {}, this);
}

void Tfrm_InitalInventoryview::importSheet()
{
    // A closed period, a read still running or an import already running make ︾ do nothing here.
    if (!add_->isEnabled() || reading_->isReading() || isImporting()) return;
    if (sheet_->lines().isEmpty()) {
        context_.tell(u"没有记录,不能录入!"_s, {}, this);
        return;
    }
    // Every outcome ends the same way: close the progress window, show the message, then emit
    // importFinished, so listeners hear of it after the message.
    const auto finish = [this](const QString& headline, const QString& detail) {
        closeJobProgress(importProgress_);
        context_.tell(headline, detail, this);
        emit importFinished();
    };
    importProgress_ = showJobProgress(this, importJob_, true);
    // The lambda captures its own copy of the lines, and the bar is held through QPointer, which
    // turns null if the progress window is destroyed while the worker runs.
    const QList<OpeningSheetLine> lines = sheet_->lines();
    QPointer<QProgressDialog> bar = importProgress_;
    importJob_->start<OpeningImportOutcome>(
        *context_.db, u"opening-stock-import"_s,
        [lines, bar](JobContext& job) {
            // The worker builds its SchemaCatalog on job.db(), not on the window's database.
            SchemaCatalog catalog(job.db());
            return OpeningStockImport(job.db(), catalog).run(lines, [&job, bar](int done, int total) {
                // Cancellation is checked each time the import reports progress. The percentage
                // uses integer arithmetic, done*100/total; e.g. 37 of 150 gives 24.
                job.throwIfCancelled();
                postJobProgress(job, bar, done * 100 / total);
            });
        },
        {[this, finish](OpeningImportOutcome outcome) {
             // Committed: only now the grid and the success.
             showSheet({});
             // The sheet is cleared first, so pressing ︾ again finds no lines to import.
             reload();
             // The detail line appears only when the import had to create goods that were missing.
             finish(u"成功录入%1条期初库存"_s.arg(outcome.entries),
                    outcome.goodsCreated == 0
                        ? QString()
                        : u"其中%1种货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s.arg(
                              outcome.goodsCreated));
         },
         [finish](const FailureText& failure) { finish(failure.headline, failure.detail); },
         [finish] { finish(u"导入已取消，没有导入任何数据"_s, {}); }});
}

bool Tfrm_InitalInventoryview::isImporting() const
{
    return importJob_->isRunning();
}

QProgressDialog* Tfrm_InitalInventoryview::importProgress() const
{
    return importProgress_;
}

void Tfrm_InitalInventoryview::reload()
{
    try {
        type_->reload();
        // Entries and the closed state are read through the service on every call; any failure is
        // shown as a message instead of thrown.
        OpeningStockService service(*context_.db, *context_.catalog);
        const QList<OpeningStockRow> rows = service.entries();
        entries_->setRowCount(int(rows.size()));
        // ids_ holds each row's id at the same index as its grid row; removeEntry maps the current
        // row through it.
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
        // Totals add the rows' Money values; e.g. rows of 2 and 1.5 show 数量：3.50.
        footer_->setText(u"记录条数：%1    数量：%2    金额：%3"_s.arg(rows.size())
                             .arg(quantity.toString(2), amount.toString(2)));
        // The add, remove and goods handlers check these enabled states, so picker choice,
        // double-click and sheet import are blocked too once the period is closed.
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
    // On the sheet tab, ︾ and a picker choice import the loaded sheet instead of adding one goods.
    if (tabs_->currentWidget() == sheetTab_) return importSheet();
    if (!add_->isEnabled()) return;
    const QVariantMap goods = picker_->currentValues();
    if (goods.isEmpty()) return;
    try {
        Tfrm_InitalInventoryedit dialog(context_, goods, this);
        // Only an accepted dialog's entry is saved; reload runs only after the add succeeds, and a
        // failure is shown instead.
        if (context_.runModal(dialog) != QDialog::Accepted) return;
        OpeningStockService(*context_.db, *context_.catalog).add(dialog.entry());
    } catch (...) {
        return tellCurrentFailure();
    }
    reload();
}

void Tfrm_InitalInventoryview::removeEntry()
{
    if (!remove_->isEnabled()) return;
    const int row = entries_->currentRow();
    // The row must map into ids_; no current row gives -1.
    if (row < 0 || row >= ids_.size()) return;
    if (!context_.ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        OpeningStockService(*context_.db, *context_.catalog).remove(ids_.at(row));
    } catch (const Refusal& refused) {
        context_.tell(QString::fromStdString(refused.what()), {}, this);
        return;
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context_.tell(u"删除失败"_s, failure.headline + u'\n' + failure.detail, this);
        return;
    }
    reload();
}

void Tfrm_InitalInventoryview::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    context_.tell(failure.headline, failure.detail, this);
}

} // namespace cl
