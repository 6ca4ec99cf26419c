/*
 * Sets up the transfer editor on the shared stock document editor, adds the temporary-save hint
 * naming 结算, and opens the transfer line dialog for a picked batch.
 */
#include "main/core/stock/tfrm_flittingedit.h"

#include "main/core/stock/stock_line_dialogs.h"
#include "main/core/stock/temporary_save_hint.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

namespace cl {

Tfrm_flittingedit::Tfrm_flittingedit(FormContext context, QWidget* parent)
    : StockDocumentEditor(std::move(context), StockDocumentKind::Transfer, u"仓库调拨编辑"_s, u"调拨单号："_s,
                          u"保存且调拨(F4)"_s, parent)
{
    // The hint is skipped when the base editor has set no layout.
    if (QLayout* page = layout()) page->addWidget(newTemporarySaveHint(u"结算"_s));
}

std::unique_ptr<StockLineDialog> Tfrm_flittingedit::lineDialog(const QVariantMap& batch)
{
    return std::make_unique<Tfrm_flittingadd>(context(), batch, this);
}

} // namespace cl
