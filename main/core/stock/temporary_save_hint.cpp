/*
 * Builds the word-wrapped, named hint label that editors add under their lines; it has no parent,
 * so the caller must place it.
 */
#include "main/core/stock/temporary_save_hint.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace cl {

QLabel* newTemporarySaveHint(const QString& stockMovingStep)
{
    auto* hint = new QLabel(u"提示:1、临时保存只是对操作的数据进行存盘，涉及的货品数量在库存中并不变动。"
                            u"只有%1后库存中的货品数量才相应变动。"_s.arg(stockMovingStep));
    hint->setObjectName(u"lbl_hint"_s);
    hint->setWordWrap(true);
    return hint;
}

} // namespace cl
