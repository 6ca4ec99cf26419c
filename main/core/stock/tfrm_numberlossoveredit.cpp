/*
 * Editor for quantity-count stock documents, whose save button also approves. It adds the
 * count-editor notes and opens each batch in the quantity loss-and-overflow line dialog.
 */
#include "main/core/stock/tfrm_numberlossoveredit.h"

#include "main/core/stock/count_editor_notes.h"
#include "main/core/stock/stock_line_dialogs.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_numberlossoveredit::Tfrm_numberlossoveredit(FormContext context, QWidget* parent)
    : StockDocumentEditor(std::move(context), StockDocumentKind::QuantityCount, u"仓库数量损溢编辑"_s,
                          u"数量损溢单号："_s, u"保存且审核(F4)"_s, parent)
{
    addCountEditorNotes(*this);
}

std::unique_ptr<StockLineDialog> Tfrm_numberlossoveredit::lineDialog(const QVariantMap& batch)
{
    // A new line dialog is made for each batch the user picks.
    return std::make_unique<Tfrm_numberlossoveradd>(context(), batch, this);
}

} // namespace cl
