/*
 * Builds the editor for one stock document kind on top of DocumentWindow. The constructor takes
 * its captions, line columns and posting text from the kind's traits and windows tables, and gives
 * DocumentWindow a StockDocumentService for that kind. A batch becomes a line through the kind's
 * line dialog, either from the picker's chosen signal via addBatch or from newLine. showHeader and
 * headerValues move the number and remark between the document and the boxes. saved reacts only to
 * a posting.
 */
#include "main/core/stock/stock_document_editor.h"

#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/services/current_operator.h"
#include "main/core/stock/stock_document_windows.h"
#include "main/core/stock/stock_line_dialog.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace cl {

StockDocumentEditor::StockDocumentEditor(FormContext context, StockDocumentKind kind, QWidget* parent)
    : DocumentWindow(context,
                     DocumentDeclaration{}
                         .caption(stockDocumentWindows(kind).editorCaption)
                         .lines(stockDocumentTraits(kind).columns)
                         .countUnder(u"goodsname"_s)
                         .save(u"临时保存(F2)"_s)
                         .posting(stockDocumentWindows(kind).postText)
                         .closesAfterSave(),
                     std::make_unique<StockDocumentService>(*context.db, *context.catalog, kind), parent)
    , kind_(kind)
    , picker_(new PickerWidget(context, stockBatchPicker()))
    , number_(new QLineEdit)
    , remark_(new QLineEdit)
{
    // The number box is read-only because the number comes from the stored document.
    number_->setObjectName(u"edt_order"_s);
    number_->setReadOnly(true);
    remark_->setObjectName(u"edt_remark"_s);
    auto* form = new QFormLayout(headerPanel());
    form->addRow(stockDocumentWindows(kind).numberLabel, number_);
    form->addRow(u"备注:"_s, remark_);
    setPicker(picker_, picker_->searchBox());
    connect(picker_, &PickerWidget::chosen, this, [this](const QVariantMap& row) { addBatch(row); });
    // The check skips an empty std::function, so a kind without notes adds nothing.
    if (const auto& addNotes = stockDocumentWindows(kind).addNotes) addNotes(*this);
}

std::unique_ptr<StockLineDialog> StockDocumentEditor::lineDialog(const QVariantMap& batch)
{
    return stockDocumentWindows(kind_).lineDialog(context(), batch, this);
}

bool StockDocumentEditor::addBatch(const QVariantMap& batch)
{
    // Nothing is added in a read-only editor or for an empty picker row; false tells the caller
    // that no line was added.
    if (isReadOnly() || batch.isEmpty()) return false;
    const std::unique_ptr<StockLineDialog> dialog = lineDialog(batch);
    // Closing the dialog, or accepting it without a line, yields false, and so does a negative
    // result from addLine.
    if (context().runModal(*dialog) != QDialog::Accepted || !dialog->line()) return false;
    return addLine(*dialog->line()) >= 0;
}

std::optional<DocumentLine> StockDocumentEditor::newLine()
{
    // newLine uses the picker's current row instead of a chosen one, and returns nullopt when no
    // batch is selected. Unlike addBatch, it hands the line back for DocumentWindow to add.
    const QVariantMap batch = picker_->currentValues();
    if (batch.isEmpty()) return std::nullopt;
    const std::unique_ptr<StockLineDialog> dialog = lineDialog(batch);
    if (context().runModal(*dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->line();
}

void StockDocumentEditor::showHeader(const Document& document)
{
    // A new document gets its number only when it is saved, so until then the box shows 单号自动生成.
    number_->setText(document.isNew() ? u"单号自动生成"_s : document.number);
    remark_->setText(document.header.value(u"remark"_s).toString());
}

QVariantMap StockDocumentEditor::headerValues() const
{
    // Every header save also carries the current operator and today's date as yyyy-MM-dd.
    return {{u"remark"_s, remark_->text()},
            {u"operate"_s, CurrentOperator::name()},
            {u"operatedate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s)}};
}

void StockDocumentEditor::saved(const SavedDocument&, SaveKind kind)
{
    if (kind != SaveKind::Post) return;
    // Stock has moved and the other workstations know: only now is success reported.
    context().tell(stockDocumentTraits(kind_).postedText, {}, this);
    // The picker searches again so that the batches it lists reflect the stock the posting moved.
    picker_->search();
    accept();
}

} // namespace cl
