#include "main/core/framework/list_window.h"

#include "common/notice_registry.h"
#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/form_state.h"
#include "main/core/framework/grid/list_grid.h"
#include "main/core/framework/print_menu.h"
#include "main/core/services/rights_check.h"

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

QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

} // namespace

ListWindow::ListWindow(FormContext context, QWidget* parent)
    : BaseDialog(parent)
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

    connect(searchValue_, &QLineEdit::returnPressed, this, &ListWindow::search);
    connect(find, &QPushButton::clicked, this, &ListWindow::search);
    connect(add, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onAdd); });
    connect(change, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onChange); });
    connect(remove, &QPushButton::clicked, this, [this] { runEditCommand(&ListWindow::onDelete); });
    connect(excel, &QPushButton::clicked, this, &ListWindow::exportExcel);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &ListGrid::failed, this,
            [this](const QString& headline, const QString& detail) { tell(headline, detail); });
}

ListWindow::~ListWindow() = default;

void ListWindow::showEvent(QShowEvent* event)
{
    if (!query_) openList();
    BaseDialog::showEvent(event);
}

void ListWindow::openList()
{
    spec_ = spec();
    if (!spec_.captionText.isEmpty()) setWindowTitle(spec_.captionText);
    // Other workstations' saves reach the open list as a LAN notice: read again, keep the row.
    if (!spec_.refreshNotice.isEmpty())
        NoticeRegistry::instance().join(spec_.refreshNotice, this, [this] { refresh(); });
    try {
        query_ = std::make_unique<ListQuery>(*context_.db, *context_.catalog, spec_.viewName,
                                             spec_.idColumnName, spec_.orderColumnName, spec_.excludedSearch);
        searchField_->clear();
        searchField_->addItems(query_->searchFields());
        GridLayout layout;
        layout.idColumn = query_->idColumn();
        layout.widths = spec_.widths;
        layout.defaultWidth = spec_.defaultWidth;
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

void ListWindow::showList(const ListStatement& statement)
{
    grid_->open(statement);
    FormState::setRememberedRecord(0);
}

void ListWindow::search()
{
    if (!query_) return;
    try {
        const ListStatement statement = query_->search(searchField_->currentText(), searchValue_->text());
        showList(statement);
        FormState::setCurrentSearchText(statement.sql);
    } catch (const std::invalid_argument&) {
        tell(u"请选择查询字段!"_s);
    } catch (const DbError& error) {
        tell(u"查询失败!"_s, error.detail());
    }
}

void ListWindow::refresh()
{
    try {
        grid_->refresh();
    } catch (const DbError& error) {
        tell(u"读取数据失败!"_s, error.detail());
    }
}

bool ListWindow::checkEditRight()
{
    allowed_ = false;
    try {
        allowed_ = !spec_.editRightsKey.isEmpty() && context_.isGranted(spec_.editRightsKey);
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
    if (GridExport* exporting = runGridExcelCommand(context_, *grid_, this))
        connect(exporting, &GridExport::finished, this,
                [this](qint64 rows) { statusBar_->showMessage(u"已导出 %1 条记录"_s.arg(rows)); });
}

void ListWindow::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

} // namespace cl
