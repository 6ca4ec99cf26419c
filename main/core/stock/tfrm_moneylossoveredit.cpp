/*
 * Configures the shared stock document editor for cost counts, adds the notes that count editors
 * show, and supplies the cost count line dialog for a chosen batch.
 */
#include "main/core/stock/tfrm_moneylossoveredit.h"

#include "main/core/stock/count_editor_notes.h"
#include "main/core/stock/stock_line_dialogs.h"

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_moneylossoveredit::Tfrm_moneylossoveredit(FormContext context, QWidget* parent)
    : StockDocumentEditor(std::move(context), StockDocumentKind::CostCount, u"仓库成本损溢编辑"_s,
                          u"成本损溢单号："_s, u"保存且审核(F4)"_s, parent)
{
    addCountEditorNotes(*this);
}

std::unique_ptr<StockLineDialog> Tfrm_moneylossoveredit::lineDialog(const QVariantMap& batch)
{
    return std::make_unique<Tfrm_moneylossoveradd>(context(), batch, this);
}

} // namespace cl
