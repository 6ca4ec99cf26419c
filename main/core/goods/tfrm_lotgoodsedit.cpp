/*
 * Builds a dialog that creates many goods rows at once from a library of system goods. The user
 * ticks library rows, and the ticks are stored through LotGoodsService, not in the grid. The user
 * also sets type, stock lower bound, margin and decimals. addTicked runs the creation as a
 * background job with a progress dialog. The created ids collect in createdIds_, which feeds the
 * right-hand table and the remove button. Every service call reports its failure through
 * tellCurrentFailure and leaves the dialog open.
 */
#include "main/core/goods/tfrm_lotgoodsedit.h"

#include "main/core/framework/background/job_progress.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/goods/goods_service.h"
#include "main/core/goods/goods_type_box.h"
#include "main/core/goods/lot_goods.h"
#include "main/core/services/failure_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QLineEdit* lineEdit(const QString& name, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

QPushButton* pushButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

// The ten headers of the created-goods table; showCreated fills its cells in this same order.
const QStringList kCreatedColumns{u"编号"_s, u"货品名称"_s, u"规格"_s,     u"单位"_s,   u"品牌"_s,
                                  u"产地"_s, u"货品类型"_s, u"库存下限"_s, u"利润率"_s, u"小数位数"_s};

} // namespace

Tfrm_lotgoodsedit::Tfrm_lotgoodsedit(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , library_(new ListGrid(*context_.db))
    , search_(lineEdit(u"edt_search"_s, {}))
    , type_(new GoodsTypeBox(*context_.db))
    , stockLower_(lineEdit(u"edt_stocklower"_s, u"5"_s))
    , margin_(lineEdit(u"edt_profitmargin"_s, u"30"_s))
    , digit_(lineEdit(u"edt_digit"_s, u"2"_s))
    , created_(new QTableWidget(0, int(kCreatedColumns.size())))
    , job_(new JobSlot(this))
{
    setWindowTitle(u"批量货品资料录入"_s);
    library_->setObjectName(u"libraryGrid"_s);
    library_->setAccessibleName(u"系统货品资料"_s);
    GridLayout layout;
    layout.idColumn = u"goodsid"_s;
    layout.hiddenColumns = {u"拼音码"_s};
    layout.formats.insert(u"选择"_s, {CellKind::Flag, 0});
    layout.formats.insert(u"已用"_s, {CellKind::Flag, 0});
    layout.countColumn = u"货品名称"_s;
    library_->setGridLayout(layout);
    type_->setObjectName(u"cbb_goodstype"_s);
    created_->setObjectName(u"createdGrid"_s);
    created_->setAccessibleName(u"录入货品资料"_s);
    created_->setHorizontalHeaderLabels(kCreatedColumns);
    created_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    created_->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* left = new QGroupBox(u"系统货品资料"_s);
    auto* leftLayout = new QVBoxLayout(left);
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(u"快速查询:"_s);
    searchLabel->setBuddy(search_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    auto* tick = pushButton(u"选择(前2000条)"_s, u"btn_tick2000"_s);
    auto* clear = pushButton(u"清空"_s, u"btn_clear"_s);
    auto* showAll = pushButton(u"全部显示"_s, u"btn_showall"_s);
    for (QPushButton* b : {tick, clear, showAll})
        searchRow->addWidget(b);
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(library_, 1);

    auto* middle = new QVBoxLayout;
    auto* add = pushButton(u">>"_s, u"btn_add"_s);
    add->setAccessibleName(u"添加所选货品"_s);
    auto* remove = pushButton(u"<<"_s, u"btn_remove"_s);
    remove->setAccessibleName(u"删除所选货品"_s);
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();

    auto* right = new QGroupBox(u"录入货品资料"_s);
    auto* rightLayout = new QVBoxLayout(right);
    auto* fields = new QGridLayout;
    const auto addField = [&](int row, int column, const QString& text, QWidget* field) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        fields->addWidget(label, row, column * 2);
        fields->addWidget(field, row, column * 2 + 1);
    };
    addField(0, 0, u"货品类型:"_s, type_);
    addField(0, 1, u"库存下限:"_s, stockLower_);
    addField(1, 0, u"利润率:"_s, margin_);
    addField(1, 1, u"售价小数位数:"_s, digit_);
    rightLayout->addLayout(fields);
    rightLayout->addWidget(created_, 1);

    auto* panes = new QHBoxLayout;
    panes->addWidget(left, 1);
    panes->addLayout(middle);
    panes->addWidget(right, 1);
    auto* close = pushButton(u"关闭"_s, u"btn_close"_s);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addLayout(panes, 1);
    page->addLayout(bottom);

    connect(search_, &QLineEdit::textChanged, this, [this] { showLibrary(); });
    connect(tick, &QPushButton::clicked, this, &Tfrm_lotgoodsedit::tickFirst2000);
    connect(clear, &QPushButton::clicked, this, &Tfrm_lotgoodsedit::clearTicks);
    connect(showAll, &QPushButton::clicked, this, &Tfrm_lotgoodsedit::toggleShowAll);
    connect(add, &QPushButton::clicked, this, &Tfrm_lotgoodsedit::addTicked);
    connect(remove, &QPushButton::clicked, this, &Tfrm_lotgoodsedit::removeCurrent);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A click counts as a tick toggle only in the "选择" column; clicks in other columns just move
    // the selection.
    connect(library_->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (library_->model()->columnNames().value(index.column()) == u"选择"_s) toggleTick(index.row());
    });
    resize(1100, 620);
}

QLineEdit* Tfrm_lotgoodsedit::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QPushButton* Tfrm_lotgoodsedit::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void Tfrm_lotgoodsedit::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    // The first show alone loads the types and clears ticks left over from earlier work, and later
    // shows only redraw the dialog. The library is shown even when that setup failed.
    if (opened_) return;
    opened_ = true;
    try {
        type_->reload();
        type_->setCurrentIndex(-1);
        LotGoodsService(*context_.db, *context_.catalog).clearTicks();
    } catch (...) {
        tellCurrentFailure();
    }
    showLibrary();
}

void Tfrm_lotgoodsedit::showLibrary()
{
    try {
        library_->open(
            LotGoodsService(*context_.db, *context_.catalog).libraryRows(showAll_, search_->text()));
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_lotgoodsedit::toggleTick(int row)
{
    const ListRow record = library_->model()->row(row);
    if (!record.isValid()) return;
    // The flag column holds "1" for a ticked row; the stored tick is flipped and the grid is
    // refreshed to show it.
    const bool ticked = record.text(u"选择"_s) == u"1"_s;
    try {
        LotGoodsService(*context_.db, *context_.catalog).setTicked(record.text(u"goodsid"_s), !ticked);
        library_->refresh();
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_lotgoodsedit::tickFirst2000()
{
    try {
        LotGoodsService(*context_.db, *context_.catalog).tickFirst2000();
    } catch (...) {
        return tellCurrentFailure();
    }
    showLibrary();
}

void Tfrm_lotgoodsedit::clearTicks()
{
    try {
        LotGoodsService(*context_.db, *context_.catalog).clearTicks();
    } catch (...) {
        return tellCurrentFailure();
    }
    showLibrary();
}

void Tfrm_lotgoodsedit::toggleShowAll()
{
    showAll_ = !showAll_;
    showLibrary();
}

void Tfrm_lotgoodsedit::addTicked()
{
    LotGoodsDefaults defaults;
    defaults.typeCode = type_->code();
    const std::optional<Money> lower = Money::parse(stockLower_->text());
    const std::optional<Money> margin = Money::parse(margin_->text());
    bool digitRead = false;
    defaults.digit = digit_->text().trimmed().toInt(&digitRead);
    // The decimals must be a whole number from 0 to 4, and the stock lower bound and margin must
    // parse, before anything starts.
    if (!lower || !margin || !digitRead || defaults.digit < 0 || defaults.digit > 4)
        return tell(u"库存下限、利润率和售价小数位数须为有效的数字"_s);
    defaults.stockLower = *lower;
    defaults.profitMargin = *margin;
    // A batch already running makes a second click do nothing.
    if (isAdding()) return;
    progress_ = showJobProgress(this, job_, false);
    // The job holds only this guarded pointer, so progress posts stop once the progress dialog is
    // gone.
    QPointer<QProgressDialog> bar = progress_;
    struct Outcome {
        std::optional<Refusal> refusal; // shown as it is, not as a failed entry
        LotGoodsResult result;
    };
    job_->start<Outcome>(
        *context_.db, u"lot-goods"_s,
        [defaults, bar](JobContext& job) {
            // The job works on its own connection, job.db(), with a catalogue built on it, and
            // takes the defaults by value.
            SchemaCatalog catalog(job.db());
            Outcome outcome;
            try {
                outcome.result = LotGoodsService(job.db(), catalog)
                                     .createGoods(defaults, [&job, bar](int percent, const QString& text) {
                                         postJobProgress(job, bar, percent, text);
                                     });
            } catch (const Refusal& refusal) {
                outcome.refusal = refusal;
            }
            return outcome;
        },
        {[this](Outcome outcome) {
             closeJobProgress(progress_);
             if (outcome.refusal) {
                 tell(outcome.refusal->headline(), outcome.refusal->detail());
             } else {
                 const LotGoodsResult& result = outcome.result;
                 // New ids are appended to those of earlier batches. For example, 7 created and 3
                 // skipped, of which 1 was restored, gives a headline with 7 and a detail with 3
                 // and 1; with nothing skipped the detail is empty.
                 createdIds_ << result.createdIds;
                 tell(u"已添加%1条货品"_s.arg(result.createdIds.size()),
                      result.skipped == 0
                          ? QString()
                          : u"%1条已存在,系统自动跳过(其中%2条已作废,已还原)"_s.arg(result.skipped)
                                .arg(result.restored));
                 showCreated();
                 // Clearing the ticks also reloads the library, so the "已用" marks of the new rows
                 // show.
                 clearTicks();
             }
             emit addFinished();
         },
         [this](const FailureText& failure) {
             // Rolled back as a whole: nothing was added, and the user is told so.
             closeJobProgress(progress_);
             tell(u"批量录入失败，没有添加任何货品"_s, failure.headline + u"\n"_s + failure.detail);
             // The library is redrawn so it matches the stored state.
             showLibrary();
             emit addFinished();
         },
         {}});
}

bool Tfrm_lotgoodsedit::isAdding() const
{
    return job_->isRunning();
}

void Tfrm_lotgoodsedit::removeCurrent()
{
    const int row = created_->currentRow();
    // A table row is used as an index into createdIds_, so rows outside that list are ignored. The
    // row is removed only after the user confirms.
    if (row < 0 || row >= createdIds_.size()) return;
    if (!context_.ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        LotGoodsService(*context_.db, *context_.catalog).removeGoods(createdIds_[row]);
    } catch (...) {
        return tellCurrentFailure();
    }
    createdIds_.removeAt(row);
    showCreated();
    showLibrary();
}

void Tfrm_lotgoodsedit::showCreated()
{
    // The table is rebuilt from scratch from createdIds_ each time, loading every row again.
    created_->setRowCount(0);
    GoodsService goods(*context_.db, *context_.catalog);
    // The type column shows the type box's current text for every row, not a type read from the
    // goods row.
    const QString typeName = type_->currentText().trimmed();
    try {
        for (const QString& id : std::as_const(createdIds_)) {
            const std::optional<Goods> g = goods.load(id);
            // Ids whose row no longer loads are skipped and get no table row.
            if (!g) continue;
            const int row = created_->rowCount();
            created_->insertRow(row);
            const QStringList cells{g->code,
                                    g->name,
                                    g->spec,
                                    g->unit,
                                    g->brand,
                                    g->area,
                                    typeName,
                                    g->stockLower.toString(2),
                                    g->profitMargin.toString(2),
                                    QString::number(g->digit)};
            for (int c = 0; c < cells.size(); ++c)
                created_->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    } catch (...) {
        tellCurrentFailure();
    }
}

void Tfrm_lotgoodsedit::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

void Tfrm_lotgoodsedit::tellCurrentFailure()
{
    const FailureText failure = describeCurrentFailure();
    tell(failure.headline, failure.detail);
}

} // namespace cl
