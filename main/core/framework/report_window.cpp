#include "main/core/framework/report_window.h"

#include "main/core/framework/export/grid_excel_command.h"
#include "main/core/framework/print_menu.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QDateEdit* makeDateEdit(const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(date);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

ReportWindow::ReportWindow(FormContext context, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , conditions_(new QWidget)
    , from_(makeDateEdit(u"dtp1"_s, QDate::currentDate().addDays(1 - QDate::currentDate().day())))
    , to_(makeDateEdit(u"dtp2"_s, QDate::currentDate()))
    , grid_(new ListGrid(*this->context().db))
{
    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    auto* dates = new QWidget;
    dates->setObjectName(u"pan_date"_s);
    auto* row = new QHBoxLayout(dates);
    row->addWidget(from_);
    row->addWidget(new QLabel(u"到"_s));
    row->addWidget(to_);
    row->addWidget(conditions_, 1);
    page->addWidget(dates);
    page->addWidget(grid_, 1);

    saveButton()->hide();
    auto* find = new QPushButton(u"查询"_s);
    find->setObjectName(u"btn5"_s);
    auto* excel = new QPushButton(u"Excel"_s);
    excel->setObjectName(u"btn9"_s);
    const int beforeClose = buttonRow()->indexOf(closeButton());
    buttonRow()->insertWidget(beforeClose, find);
    buttonRow()->insertWidget(beforeClose + 1, excel);
    buttonRow()->insertWidget(beforeClose + 2, makePrintMenuButton(this));
    setTabOrder(to_, find);
    setTabOrder(find, excel);
    resize(900, 560);

    connect(find, &QPushButton::clicked, this, &ReportWindow::runQuery);
    connect(excel, &QPushButton::clicked, this, &ReportWindow::exportExcel);
    connect(grid_, &ListGrid::failed, this, [this](const QString& headline, const QString& detail) {
        this->context().tell(headline, detail, this);
    });
}

void ReportWindow::runQuery()
{
    try {
        grid_->setGridLayout(reportGridLayout());
        grid_->open(reportStatement(from_->date(), to_->date()));
    } catch (const DbError& error) {
        context().tell(u"查询失败!"_s, error.detail(), this);
    }
}

void ReportWindow::exportExcel()
{
    const qint64 rows = runGridExcelCommand(context(), *grid_, this);
    if (rows >= 0) statusBar()->showMessage(u"已导出 %1 条记录"_s.arg(rows));
}

} // namespace cl
