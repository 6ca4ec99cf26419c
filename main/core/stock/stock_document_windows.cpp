/*
 * Keeps one static StockDocumentWindows per kind, built on the first call and returned by
 * reference for the rest of the run. makeLineDialog adapts each concrete dialog class to the
 * shared factory signature, so the editor can open a kind's line dialog without knowing its class.
 * Transfers add a temporary-save hint to the editor's layout, and both count kinds share
 * addCountEditorNotes.
 */
#include "main/core/stock/stock_document_windows.h"

#include "main/core/framework/editor/document_window.h"
#include "main/core/stock/count_editor_notes.h"
#include "main/core/stock/stock_line_dialogs.h"
#include "main/core/stock/temporary_save_hint.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

template <class Dialog>
std::unique_ptr<StockLineDialog> makeLineDialog(FormContext context, const QVariantMap& batch,
                                                QWidget* parent)
{
    return std::make_unique<Dialog>(std::move(context), batch, parent);
}

} // namespace

const StockDocumentWindows& stockDocumentWindows(StockDocumentKind kind)
{
    static const StockDocumentWindows transfer{u"库存调拨查看"_s,
                                               u"仓库调拨编辑"_s,
                                               u"调拨单号："_s,
                                               u"保存且调拨(F4)"_s,
                                               [](DocumentWindow& editor) {
                                                   // The hint is added only when the editor already has
                                                   // a layout.
                                                   if (QLayout* page = editor.layout())
                                                       page->addWidget(newTemporarySaveHint(u"结算"_s));
                                               },
                                               makeLineDialog<Tfrm_flittingadd>};
    static const StockDocumentWindows quantityCount{
        u"库存数量损溢查看"_s, u"仓库数量损溢编辑"_s, u"数量损溢单号："_s,
        u"保存且审核(F4)"_s,   addCountEditorNotes,   makeLineDialog<Tfrm_numberlossoveradd>};
    static const StockDocumentWindows costCount{u"库存成本损溢查看"_s, u"仓库成本损溢编辑"_s,
                                                u"成本损溢单号："_s,   u"保存且审核(F4)"_s,
                                                addCountEditorNotes,   makeLineDialog<Tfrm_moneylossoveradd>};
    switch (kind) {
    case StockDocumentKind::Transfer:
        return transfer;
    case StockDocumentKind::QuantityCount:
        return quantityCount;
    case StockDocumentKind::CostCount:
        return costCount;
    }
    // Reached only for a value outside the enumerators; it keeps the function returning a
    // reference on every path.
    return transfer;
}

} // namespace cl
