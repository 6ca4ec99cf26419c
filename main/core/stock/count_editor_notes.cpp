#include "main/core/stock/count_editor_notes.h"

#include "main/core/framework/editor/document_window.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

namespace cl {

void addCountEditorNotes(DocumentWindow& editor)
{
    auto* warning = new QLabel(u"在保存且处理损溢前请不要在其它库存变动,比如采购\\销售\\领料等"_s);
    warning->setObjectName(u"lbl_warning"_s);
    warning->setStyleSheet(u"color: navy"_s);
    auto* hint = new QLabel(u"提示:1、临时保存只是对操作的数据进行存盘，涉及的货品数量在库存中并不变动。"
                            u"只有保存损溢后库存中的货品数量才相应变动。"_s);
    hint->setObjectName(u"lbl_hint"_s);
    hint->setWordWrap(true);
    if (QLayout* page = editor.layout()) {
        page->addWidget(warning);
        page->addWidget(hint);
    }
}

} // namespace cl
