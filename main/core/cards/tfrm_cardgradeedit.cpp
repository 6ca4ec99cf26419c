/*
 * Edits one member grade in a window of six line edits. The constructor turns five of them into
 * number fields, lays them out and fills them from the stored grade, or from a default grade when
 * the id is empty. grade() starts from the loaded grade and puts the typed values on top, so any
 * grade values without a box keep what was loaded. save() passes that grade to the grade service
 * inside runSave, adding or changing by the window's mode, and only after a successful save keeps
 * it as loaded and closes. Read-only state is set on each show, from the mode at that moment.
 */
#include "main/core/cards/tfrm_cardgradeedit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// An empty box, or text Money::parse cannot read, gives `empty`; for example "abc" in a discount
// box gives 1 when the caller passes Money::fromInt(1).
Money typedMoney(const QLineEdit* box, Money empty = {})
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? empty : Money::parse(text).value_or(empty);
}

} // namespace

Tfrm_CardGradeEdit::Tfrm_CardGradeEdit(FormContext context, const QString& gradeId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , code_(namedLineEdit(u"edt_gradecode"_s))
    , name_(namedLineEdit(u"edt_gradename"_s))
    , itemDiscount_(namedLineEdit(u"edt_discountitem"_s))
    , goodsDiscount_(namedLineEdit(u"edt_discountgoods"_s))
    , pointsLow_(namedLineEdit(u"edt_integrallow"_s))
    , pointsHigh_(namedLineEdit(u"edt_integralhigh"_s))
{
    setWindowTitle(u"会员等级设置"_s);
    makeNumberField(code_, 0, NumberSign::NotNegative, this->context());
    makeNumberField(itemDiscount_, 2, NumberSign::NotNegative, this->context());
    makeNumberField(goodsDiscount_, 2, NumberSign::NotNegative, this->context());
    makeNumberField(pointsLow_, 0, NumberSign::NotNegative, this->context());
    makeNumberField(pointsHigh_, 0, NumberSign::NotNegative, this->context());
    name_->setMaxLength(20);
    // Two characters in a non-negative whole-number field keep the code within 0 to 99, the range
    // the status bar names.
    code_->setMaxLength(2);

    FieldGrid fields(new QGridLayout(fieldPanel()));
    fields.add(u"等级编号："_s, code_, nullptr, true);
    fields.add(u"等级名称："_s, name_, nullptr, true);
    fields.add(u"服务项目折扣率："_s, itemDiscount_);
    fields.add(u"商品销售折扣率："_s, goodsDiscount_);
    fields.add(u"积分区间(低)："_s, pointsLow_);
    fields.add(u"积分区间(高)："_s, pointsHigh_);
    statusBar()->showMessage(u"提示：折扣率1表示不打折，0.9表示九折；等级编号0到99"_s);

    // The grade is loaded before any box is filled, and a grade that is gone throws out of the
    // constructor, so no window is ever built on a missing grade.
    if (!gradeId.isEmpty()) {
        const std::optional<CardGrade> found =
            CardGradeService(*this->context().db, *this->context().catalog).load(gradeId);
        if (!found) throw std::runtime_error("该会员等级已不存在或已被删除");
        loaded_ = *found;
    }
    // A new grade shows an empty code box instead of the default code; the other boxes still show
    // the default grade's values.
    code_->setText(gradeId.isEmpty() ? QString() : QString::number(loaded_.code));
    name_->setText(loaded_.name);
    itemDiscount_->setText(loaded_.itemDiscount.toString(2));
    goodsDiscount_->setText(loaded_.goodsDiscount.toString(2));
    pointsLow_->setText(loaded_.pointsLow.toString(0));
    pointsHigh_->setText(loaded_.pointsHigh.toString(0));
    resize(560, 200);
}

// Runs on every show, so a mode set after construction (View, say) still decides whether every
// line edit under the window can be typed in.
void Tfrm_CardGradeEdit::showEvent(QShowEvent* event)
{
    const bool viewing = mode() == Mode::View;
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setReadOnly(viewing);
    EditWindow::showEvent(event);
}

CardGrade Tfrm_CardGradeEdit::grade() const
{
    CardGrade g = loaded_;
    bool ok = false;
    g.code = code_->text().trimmed().toInt(&ok);
    // An empty or non-numeric code becomes −1, not 0, so it can never be taken for grade 0.
    if (!ok) g.code = -1;
    g.name = name_->text();
    // Empty discount boxes read as 1, which the status bar explains as no discount; empty points
    // boxes read as 0.
    g.itemDiscount = typedMoney(itemDiscount_, Money::fromInt(1));
    g.goodsDiscount = typedMoney(goodsDiscount_, Money::fromInt(1));
    g.pointsLow = typedMoney(pointsLow_);
    g.pointsHigh = typedMoney(pointsHigh_);
    return g;
}

bool Tfrm_CardGradeEdit::save()
{
    // Taken once, so the grade that is saved is the same grade that is kept in loaded_.
    CardGrade g = grade();
    const bool saved = runSave([&] {
        CardGradeService service(*context().db, *context().catalog);
        mode() == Mode::Add ? service.add(g) : service.change(g);
    });
    // A refused or failed save leaves loaded_ as it was and the window open.
    if (!saved) return false;
    loaded_ = g;
    accept();
    return true;
}

} // namespace cl
