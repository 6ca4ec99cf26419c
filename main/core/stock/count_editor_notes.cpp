/*
 * Adds a navy warning and a temporary-save hint to a stock-count editor's layout. When the editor
 * has no layout, nothing is added.
 */
#include "main/core/stock/count_editor_notes.h"

#include "main/core/framework/editor/document_window.h"
#include "main/core/stock/temporary_save_hint.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

namespace cl {

void addCountEditorNotes(DocumentWindow& editor)
{
    auto* warning = new QLabel(u"在保存且处理损溢前请不要在其它库存变动,比如采购\\销售\\领料等"_s);
    warning->setObjectName(u"lbl_warning"_s);
    warning->setStyleSheet(u"color: navy"_s);
    if (QLayout* page = editor.layout()) {
        page->addWidget(warning);
        page->addWidget(newTemporarySaveHint(u"保存损溢"_s));
    }
}

} // namespace cl
