/*
 * Lists the documents of one stock kind through ListWindow. The declaration uses the kind's header
 * table with the _st suffix as the view, keys rows by the header key, starts the date range ten
 * days back and voids through StockDocumentService::voidTarget. createEditor opens a
 * StockDocumentEditor to add, change or view a document. The two refusal methods block changing or
 * voiding any row whose posted column is filled.
 */
#include "main/core/stock/stock_document_list.h"

#include "main/core/stock/stock_document_editor.h"
#include "main/core/stock/stock_document_windows.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

StockDocumentList::StockDocumentList(FormContext context, StockDocumentKind kind, QWidget* parent)
    : ListWindow(std::move(context), parent)
    , kind_(kind)
{
    setWindowTitle(stockDocumentWindows(kind).listCaption);
    // Changing a document is also where it is posted.
    if (kind != StockDocumentKind::Transfer) button(ListButton::Change)->setText(u"修改/审核"_s);
}

ListDeclaration StockDocumentList::declaration() const
{
    const StockDocumentTraits& traits = stockDocumentTraits(kind_);
    return ListDeclaration{}
        .view(traits.tables.header + u"_st"_s)
        .idColumn(traits.tables.headerKey)
        .showAs(u"日期"_s, CellKind::Date)
        .countUnder(u"单号"_s)
        .dateRange(u"日期"_s, DateRangeStart::TenDaysAgo)
        .withViewButton()
        .onDoubleClick(RowActivation::View)
        .notice(traits.listNotice)
        .announces(traits.listNotice)
        .voids(StockDocumentService::voidTarget(kind_));
}

std::unique_ptr<EditWindow> StockDocumentList::createEditor(EditWindow::Mode mode, const ListRow& record)
{
    auto editor = std::make_unique<StockDocumentEditor>(context(), kind_, this);
    // Add mode opens a blank document. Otherwise the row's header key opens the stored one,
    // read-only in View mode, and a failed open returns nullptr so that no editor appears.
    if (mode == EditWindow::Mode::Add) {
        editor->openNew();
    } else if (!editor->openDocument(record.text(stockDocumentTraits(kind_).tables.headerKey),
                                     mode == EditWindow::Mode::View)) {
        return nullptr;
    }
    return editor;
}

QString StockDocumentList::changeRefusal(const ListRow& record) const
{
    const StockDocumentTraits& traits = stockDocumentTraits(kind_);
    // A row counts as posted when the kind's posted-mark column (调 or 审) has any text; an empty
    // mark gives no refusal.
    return record.text(traits.postedColumnTitle).isEmpty() ? QString() : traits.changeRefusal;
}

QString StockDocumentList::voidRefusal(const ListRow& record) const
{
    const StockDocumentTraits& traits = stockDocumentTraits(kind_);
    return record.text(traits.postedColumnTitle).isEmpty() ? QString() : traits.deleteRefusal;
}

} // namespace cl
