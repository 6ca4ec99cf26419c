/*
 * A list window: a search row of a field chooser, a value, and buttons, shown over a ListGrid and
 * a status bar. The list opens on the first show from spec(), which supplies the view, columns,
 * widths, sum and count columns, refresh notice and edit-rights key; a ListQuery built from it
 * produces the statements the grid opens. Add, change and delete run only after the edit right is
 * checked on each click. Searches, refreshes and exports report database failures through the
 * context's tell instead of letting them escape.
 */
#include "main/core/forms/tinherit_max_min_center_tab_view.h"

#include "common/notice_registry.h"
#include "main/core/forms/form_state.h"
#include "main/core/forms/grid_excel_command.h"
#include "main/core/forms/list_grid.h"
#include "main/core/forms/print_menu.h"

#include <QComboBox>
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

const QString kNoEditRight = u"对不起,您没权限编辑!请与系统管理员联系!"_s;

// The layout hands the button to the widget it is installed on, which then owns it.
QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

} // namespace

// Only builds and wires the widgets; no data is read until the first show calls openList.
Tinherit_max_min_center_tab_view::Tinherit_max_min_center_tab_view(FormContext context, QWidget* parent)
    : Tinherit_max_min_center_tab(parent)
    , context_(std::move(context))
    , searchField_(new QComboBox)
    , searchValue_(new QLineEdit)
    , grid_(new ListGrid(*context_.db, this))
    , statusBar_(new QStatusBar)
{
    auto* searchPanel = new QWidget;
    searchPanel->setObjectName(u"pan3"_s);
    auto* row = new QHBoxLayout(searchPanel);
    searchField_->setObjectName(u"cbb1"_s);
    searchField_->setMinimumWidth(120);
    searchValue_->setObjectName(u"edt_zhi"_s);
    keepOwnEnter(searchValue_);
    row->addWidget(searchField_);
    row->addWidget(new QLabel(u"＝"_s));
    row->addWidget(searchValue_, 1);
    QPushButton* find = addButton(row, u"btn5"_s, u"查询"_s);
    QPushButton* add = addButton(row, u"btn1"_s, u"增加"_s);
    QPushButton* change = addButton(row, u"btn2"_s, u"修改"_s);
    QPushButton* remove = addButton(row, u"btn3"_s, u"删除"_s);
    QPushButton* excel = addButton(row, u"btn9"_s, u"Excel"_s);
    row->addWidget(makePrintMenuButton(searchPanel));
    QPushButton* close = addButton(row, u"btn4"_s, u"关闭"_s);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 0);
    page->addWidget(searchPanel);
    page->addWidget(grid_, 1);
    page->addWidget(statusBar_);
    resize(900, 560);

    connect(searchValue_, &QLineEdit::returnPressed, this, &Tinherit_max_min_center_tab_view::search);
    connect(find, &QPushButton::clicked, this, &Tinherit_max_min_center_tab_view::search);
    // Routing each edit button through runEditCommand checks the right again on every click, not
    // once when the window opens.
    connect(add, &QPushButton::clicked, this,
            [this] { runEditCommand(&Tinherit_max_min_center_tab_view::onAdd); });
    connect(change, &QPushButton::clicked, this,
            [this] { runEditCommand(&Tinherit_max_min_center_tab_view::onChange); });
    connect(remove, &QPushButton::clicked, this,
            [this] { runEditCommand(&Tinherit_max_min_center_tab_view::onDelete); });
    connect(excel, &QPushButton::clicked, this, &Tinherit_max_min_center_tab_view::exportExcel);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Grid failures are reported through the same tell as the window's own errors.
    connect(grid_, &ListGrid::failed, this,
            [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

Tinherit_max_min_center_tab_view::~Tinherit_max_min_center_tab_view() = default;

void Tinherit_max_min_center_tab_view::showEvent(QShowEvent* event)
{
    // query_ is null until a list has been set up, so a show after the spec was rejected (query_
    // is reset in that case) tries again; once set up, later shows leave the list as it is.
    if (!query_) openList();
    Tinherit_max_min_center_tab::showEvent(event);
}

void Tinherit_max_min_center_tab_view::openList()
{
    // Kept in spec_ so the edit-right check later uses the same spec that opened the list.
    spec_ = spec();
    if (!spec_.captionText.isEmpty()) setWindowTitle(spec_.captionText);
    // Other workstations' saves reach the open list as a LAN notice: read again, keep the row.
    if (!spec_.refreshNotice.isEmpty())
        NoticeRegistry::instance().join(spec_.refreshNotice, this, [this] { refresh(); });
    try {
        // Throws std::invalid_argument when the spec names a view or column the schema lacks,
        // caught below.
        query_ = std::make_unique<ListQuery>(*context_.db, *context_.catalog, spec_.viewName,
                                             spec_.idColumnName, spec_.orderColumnName, spec_.excludedSearch);
        searchField_->clear();
        searchField_->addItems(query_->searchFields());
        GridLayout layout;
        layout.idColumn = query_->idColumn();
        layout.widths = spec_.widths;
        layout.defaultWidth = spec_.defaultWidth;
        // Spec column names are mapped to the grid's own names through gridColumn; an empty count
        // column leaves the layout without one.
        layout.countColumn = spec_.countColumn.isEmpty() ? QString() : query_->gridColumn(spec_.countColumn);
        for (const QString& column : spec_.sumColumnNames)
            layout.sumColumns << query_->gridColumn(column);
        grid_->setGridLayout(layout);
        showList(query_->all());
    } catch (const DbError& error) {
        tell(u"读取数据失败!"_s, error.detail());
    } catch (const std::invalid_argument& error) {
        // The window names a view or column the schema does not have.
        query_.reset();
        tell(u"列表定义错误!"_s, QString::fromUtf8(error.what()));
    }
}

void Tinherit_max_min_center_tab_view::showList(const ListStatement& statement)
{
    grid_->open(statement);
    FormState::setRememberedRecord(0);
}

void Tinherit_max_min_center_tab_view::search()
{
    if (!query_) return;
    try {
        // A field that is not one of the search fields throws std::invalid_argument, reported as a
        // request to choose a field; the SQL is stored as the current search text only after the
        // grid has opened it.
        const ListStatement statement = query_->search(searchField_->currentText(), searchValue_->text());
        showList(statement);
        FormState::setCurrentSearchText(statement.sql);
    } catch (const std::invalid_argument&) {
        tell(u"请选择查询字段!"_s);
    } catch (const DbError& error) {
        tell(u"查询失败!"_s, error.detail());
    }
}

// Also runs from the LAN notice callback, so a database error is shown here rather than thrown.
void Tinherit_max_min_center_tab_view::refresh()
{
    try {
        grid_->refresh();
    } catch (const DbError& error) {
        tell(u"读取数据失败!"_s, error.detail());
    }
}

bool Tinherit_max_min_center_tab_view::checkEditRight()
{
    // Cleared first, so a database error or an empty rights key leaves editing refused; an empty
    // key refuses without asking the context.
    allowed_ = false;
    try {
        allowed_ = !spec_.editRightsKey.isEmpty() && context_.isGranted(spec_.editRightsKey);
    } catch (const DbError& error) {
        tell(u"读取权限失败!"_s, error.detail());
        return false;
    }
    // The no-right message is shown only when the check itself succeeded; a database error has
    // already been reported above.
    if (!allowed_) tell(kNoEditRight);
    return allowed_;
}

void Tinherit_max_min_center_tab_view::runEditCommand(void (Tinherit_max_min_center_tab_view::*handler)())
{
    if (checkEditRight()) (this->*handler)();
}

void Tinherit_max_min_center_tab_view::exportExcel()
{
    // A negative count leaves the status bar unchanged; zero or more rows are reported there.
    const qint64 rows = runGridExcelCommand(context_, *grid_, this);
    if (rows >= 0) statusBar_->showMessage(u"已导出 %1 条记录"_s.arg(rows));
}

void Tinherit_max_min_center_tab_view::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

} // namespace cl
