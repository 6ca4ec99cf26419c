/*
 * Builds the shared list window: a search panel with command buttons, optional date and voided
 * filters, a paged grid and a status bar. The constructor lays out the widgets. The first show
 * calls openList, which reads the derived class's declaration, builds a ListQuery over the
 * declared view and opens the grid with every row. search, refresh and the editor commands then
 * hand statements from that query to the grid. The commands add, change and delete first pass the
 * edit-key rights check in checkEditRight, and each editor or voiding that changes data is
 * followed by a refresh. declared_, query_ and the filter widgets are shared state that openList
 * must set up before search or any command can do anything.
 */
#include "main/core/framework/list_window.h"

#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "main/core/framework/grid/ruled_table_view.h"
#include "main/core/framework/grid_print_command.h"
#include "main/core/framework/picker/picker_query.h"
#include "main/core/framework/print_menu.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/record_voiding.h"
#include "main/core/services/rights_check.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kVoidQuestion = u"确认要删除本条记录吗？"_s;

// Maps the declared start to a date relative to today. MonthStart falls through to the end of the
// function: on day 15 of a month it gives day 1 of that month.
QDate rangeStart(DateRangeStart start, const QDate& today)
{
    switch (start) {
    case DateRangeStart::Today:
        return today;
    case DateRangeStart::ThreeDaysAgo:
        return today.addDays(-3);
    case DateRangeStart::TenDaysAgo:
        return today.addDays(-10);
    case DateRangeStart::ThirtyDaysAgo:
        return today.addDays(-30);
    case DateRangeStart::SixtyDaysAgo:
        return today.addDays(-60);
    case DateRangeStart::MonthStart:
        break;
    }
    return {today.year(), today.month(), 1};
}

} // namespace

// Turns the declaration's column names into the grid's column identifiers through
// query.gridColumn. This covers hidden, formatted, count and sum columns and the money-flow
// columns. query.gridColumn must therefore accept every name the declaration uses.
GridLayout gridLayoutOf(const ListDeclaration& declaration, const ListQuery& query)
{
    GridLayout layout;
    layout.idColumn = query.idColumn();
    layout.idShown = declaration.idColumnShown;
    layout.widths = declaration.widths;
    layout.defaultWidth = declaration.defaultWidth;
    for (const QString& column : declaration.hiddenColumnNames)
        layout.hiddenColumns << query.gridColumn(column);
    for (auto it = declaration.formats.cbegin(); it != declaration.formats.cend(); ++it)
        layout.formats.insert(query.gridColumn(it.key()), it.value());
    if (!declaration.countColumn.isEmpty()) layout.countColumn = query.gridColumn(declaration.countColumn);
    for (const QString& column : declaration.sumColumnNames)
        layout.sumColumns << query.gridColumn(column);
    // The money flow is copied whole and then only its amount and paid-out column names are
    // rewritten.
    if (!declaration.moneyFlow.isEmpty()) {
        layout.flow = declaration.moneyFlow;
        layout.flow.amountColumn = query.gridColumn(layout.flow.amountColumn);
        for (QString& column : layout.flow.paidOut.columns)
            column = query.gridColumn(column);
    }
    return layout;
}

ListWindow::ListWindow(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , buttonRow_(nullptr)
    , searchField_(new QComboBox)
    , searchValue_(new QLineEdit)
    , grid_(new ListGrid(*context_.db, this))
    , statusBar_(new QStatusBar)
{
    // The panel's vertical layout holds the button row first; buildFilterControls later appends a
    // second row to this same layout.
    auto* searchPanel = new QWidget;
    searchPanel->setObjectName(u"pan_search"_s);
    auto* panelRows = new QVBoxLayout(searchPanel);
    panelRows->setContentsMargins(0, 0, 0, 0);
    buttonRow_ = new QHBoxLayout;
    panelRows->addLayout(buttonRow_);
    searchField_->setObjectName(u"cbb_search"_s);
    searchField_->setAccessibleName(u"查询字段"_s);
    searchField_->setMinimumWidth(120);
    searchValue_->setObjectName(u"edt_zhi"_s);
    searchValue_->setAccessibleName(u"查询内容"_s);
    searchValue_->setMinimumWidth(140);
    // The line edit's Enter runs search (connected below) rather than the dialog's default button.
    keepOwnEnter(searchValue_);
    auto* equals = new QLabel(u"＝"_s);
    equals->setBuddy(searchValue_);
    buttonRow_->addWidget(searchField_);
    buttonRow_->addWidget(equals);
    buttonRow_->addWidget(searchValue_, 1);
    // Every standard button is registered in buttons_ so that openList can show or hide it by the
    // declaration and addCommandButton can find the Excel button.
    const auto addButton = [this](ListButton which, const QString& name, const QString& text) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        buttonRow_->addWidget(button);
        buttons_.insert(which, button);
        return button;
    };
    QPushButton* find = addButton(ListButton::Search, u"btn_search"_s, u"查询"_s);
    QPushButton* add = addButton(ListButton::Add, u"btn_add"_s, u"增加"_s);
    QPushButton* change = addButton(ListButton::Change, u"btn_change"_s, u"修改"_s);
    QPushButton* remove = addButton(ListButton::Delete, u"btn_delete"_s, u"删除"_s);
    QPushButton* view = addButton(ListButton::View, u"viewButton"_s, u"查看"_s);
    view->hide(); // offered by the lists that declare it
    QPushButton* excel = addButton(ListButton::Excel, u"btn_excel"_s, u"Excel"_s);
    buttonRow_->addWidget(makePrintMenuButton(searchPanel));
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"btn_close"_s);
    buttonRow_->addWidget(close);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(searchPanel);
    page->addWidget(grid_, 1);
    page->addWidget(statusBar_);
    resize(900, 560);

    // Add, change and delete go through runEditCommand, so the rights check runs before the
    // handler. View and Excel need no edit right.
    connect(searchValue_, &QLineEdit::returnPressed, this, &ListWindow::search);
    connect(find, &QPushButton::clicked, this, &ListWindow::search);
    connect(add, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onAdd); });
    connect(change, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onChange); });
    connect(remove, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onDelete); });
    connect(view, &QPushButton::clicked, this, [this] { onView(); });
    connect(excel, &QPushButton::clicked, this, &ListWindow::exportExcel);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes to activateRow, which does what the declaration's rowActivation chooses.
    connect(grid_->view(), &QAbstractItemView::doubleClicked, this, &ListWindow::activateRow);
    connect(grid_, &ListGrid::failed, this,
            [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

ListWindow::~ListWindow() = default;

// openList is deferred to the first show because it calls the pure virtual declaration(), which
// cannot reach the derived class from this base constructor. query_ stays null until a ListQuery
// has been built, so a list whose definition failed is tried again on the next show.
void ListWindow::showEvent(QShowEvent* event)
{
    if (!query_) openList();
    BaseDialog::showEvent(event);
}

void ListWindow::openList()
{
    declared_ = declaration();
    if (!context_.opening.caption.isEmpty()) setWindowTitle(context_.opening.caption);
    // Each button's visibility follows the declaration. This includes the View button, which the
    // constructor hid.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setVisible(declared_.shows(it.key()));
    // These lookups are used without a null check, so objects with these names are expected among
    // this window's children.
    findChild<QToolButton*>(u"btn_print"_s)->setVisible(declared_.shows(ListButton::Print));
    if (!declared_.reportTemplateName.isEmpty()) {
        QAction* print = findChild<QAction*>(u"print_report"_s);
        print->setEnabled(true);
        // Queued, like every menu command: the press returns before the preview's own event loop.
        constexpr auto kDeferredOnce = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
        connect(print, &QAction::triggered, this, &ListWindow::printList, kDeferredOnce);
        QAction* design = findChild<QAction*>(u"design_style"_s);
        design->setEnabled(true);
        connect(design, &QAction::triggered, this, &ListWindow::designPrintedForm, kDeferredOnce);
    }
    // Other workstations' saves reach the open list as a LAN notice: read again, keep the row.
    for (const QString& notice : declared_.refreshNotices)
        context_.listen(notice, this, [this] { refresh(); });
    // The ListQuery constructor throws std::invalid_argument for a view or column the schema
    // lacks. Only that case clears query_, so search and currentId then do nothing.
    try {
        query_ = std::make_unique<ListQuery>(*context_.db, *context_.catalog, declared_.viewName,
                                             declared_.idColumnName, declared_.orderColumnName,
                                             declared_.excludedSearch);
        query_->setFixedConditions(declared_.fixedConditions + extraConditions_);
        searchField_->clear();
        searchField_->addItems(query_->searchFields());
        // findText gives -1 for a name not in the list; qMax turns that into the first field.
        if (!declared_.preselectedSearch.isEmpty())
            searchField_->setCurrentIndex(qMax(0, searchField_->findText(declared_.preselectedSearch)));
        grid_->setGridLayout(gridLayoutOf(declared_, *query_));
        grid_->model()->setRowStyler(rowStyler());
        buildFilterControls();
        // The opening filter must be in place before showList, so that an opening-only date range
        // applies to the first statement.
        applyFilter(true);
        showList(query_->all());
    } catch (const DbError& error) {
        tell(u"读取数据失败!"_s, error.detail());
    } catch (const std::invalid_argument& error) {
        // The window names a view or column the schema does not have.
        query_.reset();
        tell(u"列表定义错误!"_s, QString::fromUtf8(error.what()));
    }
}

void ListWindow::buildFilterControls()
{
    // A filter is built only when it is needed and does not exist yet, so a second openList adds
    // no duplicate controls. A list whose range applies at opening only gets no date widgets.
    const bool dated = !declared_.dateColumnName.isEmpty() && !declared_.dateRangeAtOpeningOnly && !fromDate_;
    const bool toggled = declared_.voidedToggle && !voidedShown_;
    if (!dated && !toggled) return;
    // The filters get a line of their own under the search, so the value box keeps its width.
    auto* row = new QHBoxLayout;
    // buttonRow_'s parent widget is the search panel, whose layout is the QVBoxLayout made in the
    // constructor, so the cast holds.
    static_cast<QVBoxLayout*>(buttonRow_->parentWidget()->layout())->addLayout(row);
    if (dated) {
        const QDate today = QDate::currentDate();
        fromDate_ = new QDateEdit(rangeStart(declared_.dateRangeStart, today));
        fromDate_->setObjectName(u"fromDate"_s);
        toDate_ = new QDateEdit(today);
        toDate_->setObjectName(u"toDate"_s);
        auto* fromLabel = new QLabel(u"日期："_s);
        fromLabel->setBuddy(fromDate_);
        auto* toLabel = new QLabel(u"至"_s);
        toLabel->setBuddy(toDate_);
        for (QDateEdit* date : {fromDate_, toDate_}) {
            date->setCalendarPopup(true);
            date->setDisplayFormat(u"yyyy-MM-dd"_s);
        }
        for (QWidget* widget : std::initializer_list<QWidget*>{fromLabel, fromDate_, toLabel, toDate_})
            row->addWidget(widget);
        applyDataEntryLook();
    }
    if (toggled) {
        voidedShown_ = new QCheckBox(u"显示作废单"_s);
        voidedShown_->setObjectName(u"voidedShown"_s);
        row->addWidget(voidedShown_);
        // Showing or hiding voided rows takes effect at once, with the search as it stands.
        connect(voidedShown_, &QCheckBox::toggled, this, &ListWindow::search);
    }
    row->addStretch(1);
}

// With date widgets, their current range is used. Otherwise an opening-only range is applied when
// opening and dropped by every later search. For example, with TenDaysAgo the window opens on the
// last ten days, and the first search covers all dates. withVoided stays false when there is no
// checkbox.
void ListWindow::applyFilter(bool opening)
{
    ListFilter filter;
    if (fromDate_) {
        filter.dateColumn = declared_.dateColumnName;
        filter.from = fromDate_->date();
        filter.to = toDate_->date();
    } else if (opening && declared_.dateRangeAtOpeningOnly) {
        filter.dateColumn = declared_.dateColumnName;
        filter.to = QDate::currentDate();
        filter.from = rangeStart(declared_.dateRangeStart, filter.to);
    }
    filter.withVoided = voidedShown_ && voidedShown_->isChecked();
    query_->setFilter(filter);
}

RowStyler ListWindow::rowStyler() const
{
    // Voided rows shown by "显示作废单" are grey and struck out, whatever else the list paints.
    const bool voidedMayShow = declared_.voidedToggle && query_->hasVoidFlag();
    if (!voidedMayShow) return declared_.rowStyler;
    return [own = declared_.rowStyler](const ListRow& row) {
        if (!row.text(u"作废"_s).isEmpty()) return RowStyle{QColor(Qt::gray), {}, true};
        // Non-voided rows keep the declared styler's result; with no declared styler they get the
        // default style.
        return own ? own(row) : RowStyle{};
    };
}

void ListWindow::showList(const ListStatement& statement)
{
    grid_->open(statement);
}

void ListWindow::search()
{
    // Before openList has built a query, search is a no-op.
    if (!query_) return;
    try {
        applyFilter(false);
        // An empty value shows every row of the range, as when the window opened.
        const QString field = searchField_->currentText();
        const QString value = searchValue_->text().trimmed();
        // A field with a declared initials column is matched by Contains over the field together
        // with that column. Input containing Chinese falls back to the plain field search.
        const QString initials = declared_.initialsColumns.value(field);
        const ListStatement statement =
            value.isEmpty() ? query_->all()
            : initials.isEmpty() || containsChinese(value)
                ? query_->search(field, value)
                : query_->where({{{field, initials}, ColumnCondition::Test::Contains, value}});
        showList(statement);
    } catch (const std::invalid_argument&) {
        tell(u"请选择查询字段!"_s);
    } catch (const DbError& error) {
        tell(u"查询失败!"_s, error.detail());
    }
}

// Extra conditions are kept even before openList, which combines them with the declared ones. The
// current rows are not read again until the next statement runs.
void ListWindow::setExtraConditions(const QList<ColumnCondition>& conditions)
{
    extraConditions_ = conditions;
    if (query_) query_->setFixedConditions(declared_.fixedConditions + extraConditions_);
}

void ListWindow::refresh()
{
    try {
        grid_->refresh();
    } catch (const DbError& error) {
        tell(u"读取数据失败!"_s, error.detail());
    }
}

ListRow ListWindow::currentRow() const
{
    const QModelIndex index = grid_->view()->currentIndex();
    return index.isValid() ? grid_->model()->row(index.row()) : ListRow();
}

QVariant ListWindow::currentId() const
{
    // Without a query there is no id column, so the result is a null QVariant.
    return query_ ? currentRow().value(query_->idColumn()) : QVariant();
}

std::unique_ptr<EditWindow> ListWindow::createEditor(EditWindow::Mode, const ListRow&)
{
    return nullptr;
}

QString ListWindow::changeRefusal(const ListRow&) const
{
    return {};
}

QString ListWindow::voidRefusal(const ListRow&) const
{
    return {};
}

void ListWindow::onAdd()
{
    openEditor(EditWindow::Mode::Add, {});
}

void ListWindow::onChange()
{
    const ListRow record = currentRow();
    if (!record.isValid()) return;
    // A non-empty refusal is shown and the editor is not opened.
    if (const QString refusal = changeRefusal(record); !refusal.isEmpty()) return tell(refusal);
    openEditor(EditWindow::Mode::Change, record);
}

void ListWindow::onView()
{
    const ListRow record = currentRow();
    if (record.isValid()) openEditor(EditWindow::Mode::View, record);
}

// Deleting needs a current row and a declared voiding. A refusal or a "no" to the question stops
// it before anything is written. Any exception from the voiding is turned into a failure text, and
// only a successful void refreshes the list.
void ListWindow::onDelete()
{
    const ListRow record = currentRow();
    if (!record.isValid() || !declared_.voiding.isDeclared()) return;
    if (const QString refusal = voidRefusal(record); !refusal.isEmpty()) return tell(refusal);
    if (!context_.ask(kVoidQuestion, this)) return;
    try {
        RecordVoiding(*context_.db, *context_.catalog)
            .voidRecord(context_.opening.editKey, declared_.voiding, record.value(query_->idColumn()),
                        declared_.changeNotice);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return;
    }
    refresh();
}

// A throwing createEditor is reported like a failed command. A null editor means the list handles
// the command itself. Only add and change are followed by a refresh, because viewing writes
// nothing.
void ListWindow::openEditor(EditWindow::Mode mode, const ListRow& record)
{
    std::unique_ptr<EditWindow> editor;
    try {
        editor = createEditor(mode, record);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return;
    }
    if (!editor) return;
    editor->setMode(mode);
    context_.runModal(*editor);
    // The editor's save told every workstation; this list reads again at once and keeps its row.
    if (mode != EditWindow::Mode::View) refresh();
}

void ListWindow::activateRow()
{
    // The double-clicked row becomes the grid's remembered row before any command runs on it.
    grid_->rememberCurrentRow();
    switch (declared_.rowActivation) {
    case RowActivation::Change:
        runEditCommand(&ListWindow::onChange);
        break;
    case RowActivation::View:
        onView();
        break;
    case RowActivation::Nothing:
        break;
    }
}

QPushButton* ListWindow::addCommandButton(const QString& text, const QString& objectName,
                                          std::function<void()> action, bool needsEditRight)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // The new button goes just before Excel, so several added buttons keep the order they were
    // added in.
    buttonRow_->insertWidget(buttonRow_->indexOf(buttons_.value(ListButton::Excel)), button);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action), needsEditRight] {
        if (!needsEditRight || checkEditRight()) action();
    });
    return button;
}

// The double click here is connected in addition to activateRow from the constructor, so a double
// click runs activateRow first and then choose.
void ListWindow::offerChoice(std::function<void()> choose)
{
    addCommandButton(u"选定"_s, u"btn_choose"_s, choose);
    connect(grid_->view(), &QAbstractItemView::doubleClicked, this,
            [choose = std::move(choose)] { choose(); });
}

bool ListWindow::checkEditRight()
{
    // allowed_ is reset first, so a failed rights read leaves it false. An empty edit key is never
    // granted.
    allowed_ = false;
    try {
        allowed_ = !context_.opening.editKey.isEmpty() && context_.isGranted(context_.opening.editKey);
    } catch (const DbError& error) {
        tell(u"读取权限失败!"_s, error.detail());
        return false;
    }
    if (!allowed_) tell(kNoEditRightText);
    return allowed_;
}

void ListWindow::runEditCommand(void (ListWindow::*handler)())
{
    if (checkEditRight()) (this->*handler)();
}

void ListWindow::exportExcel()
{
    // A null result means no export was started; otherwise the status bar reports the row count
    // once the export finishes.
    if (GridExport* exporting = runGridExcelCommand(context_, *grid_, this))
        connect(exporting, &GridExport::finished, this,
                [this](qint64 rows) { statusBar_->showMessage(u"已导出 %1 条记录"_s.arg(rows)); });
}

void ListWindow::printList()
{
    runGridPrintCommand(context_, *grid_, declared_.reportTemplateName, printVariables(),
                        declared_.printRoute, this);
}

void ListWindow::designPrintedForm()
{
    runGridDesignCommand(context_, *grid_, declared_.reportTemplateName, printVariables(), this);
}

QHash<QString, QString> ListWindow::printVariables() const
{
    return standardPrintVariables(context_, *this);
}

void ListWindow::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

} // namespace cl
