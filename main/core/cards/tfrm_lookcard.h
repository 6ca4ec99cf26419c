#pragma once

#include "main/core/cards/card_image.h"
#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

#include <QHash>

class QLineEdit;

namespace cl {

class CardStation;

// "会员卡信息查看": shows what the chip of the card on the reader says, field by field.
class Tfrm_lookcard : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_lookcard(FormContext context, CardStation& station, QWidget* parent = nullptr);

    // Reads the card and shows it ("读卡").
    void readAndShow();
    // What a field shows, by its caption (without the colon).
    QString shown(const QString& caption) const;

private:
    void showCard(const CardImage& card);

    FormContext context_;
    CardStation& station_;
    QHash<QString, QLineEdit*> fields_;
};

} // namespace cl
