#pragma once

#include "main/core/cards/card_grade_service.h"
#include "main/core/framework/edit_window.h"

class QLineEdit;

namespace cl {

// "会员等级设置": one member grade. A refused or failed save is shown and the window stays open.
class Tfrm_CardGradeEdit : public EditWindow {
    Q_OBJECT
public:
    // `gradeId` empty: a new grade. Throws std::runtime_error when the grade is no longer there.
    Tfrm_CardGradeEdit(FormContext context, const QString& gradeId, QWidget* parent = nullptr);

    CardGrade grade() const;

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    CardGrade loaded_;
    QLineEdit* code_;
    QLineEdit* name_;
    QLineEdit* itemDiscount_;
    QLineEdit* goodsDiscount_;
    QLineEdit* pointsLow_;
    QLineEdit* pointsHigh_;
};

} // namespace cl
