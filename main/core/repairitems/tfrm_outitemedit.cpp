/*
 * Edit dialogs for two small catalogues: outside-processing jobs and other charges. Each
 * constructor builds a form, loads the record when the id is non-empty (throwing if it no longer
 * exists), and fills the fields from loaded_. save checks the price, then copies the fields onto a
 * copy of loaded_, so stored columns that the form does not show keep their values. It writes
 * through the service in add or change mode, updates loaded_ only on success, and accepts. The job
 * dialog checks its name as it is typed and rolls a refused edit back to the last accepted name.
 */
#include "main/core/repairitems/tfrm_outitemedit.h"

#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/services/failure_text.h"
#include "main/core/text/pinyin_initials.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QLineEdit* lineEdit(const QString& name, const QString& text = {})
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

// The label is red to mark a required field. setBuddy lets the label's mnemonic move focus to the
// field.
QLabel* requiredLabel(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(u"color: red"_s);
    label->setBuddy(field);
    return label;
}

// The amount typed, or nullopt (and the user told) when it is not a number.
std::optional<Money> amountOf(const FormContext& context, const QLineEdit* box, QWidget* window)
{
    const QString text = box->text().trimmed();
    // Empty text counts as zero. "12.5" parses to a value, while "abc" gives nullopt, and the
    // message quotes "abc" back to the user.
    const std::optional<Money> value = text.isEmpty() ? Money() : Money::parse(text);
    if (!value) context.tell(u"请输入正确的数值"_s, text, window);
    return value;
}

} // namespace

Tfrm_outitemedit::Tfrm_outitemedit(FormContext context, const QString& id, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(lineEdit(u"edt_outname"_s))
    , code_(lineEdit(u"edt_outcode"_s))
    , spec_(lineEdit(u"edt_spec"_s))
    , unit_(new LookupComboBox(*this->context().db, LookupKind::Unit))
    , price_(lineEdit(u"edt_price"_s))
    , initials_(lineEdit(u"edt_mnemonic"_s))
    , remark_(new QPlainTextEdit)
{
    setWindowTitle(u"外加工编辑"_s);
    unit_->setObjectName(u"cbb_unit"_s);
    // An editable combo accepts typed text as well as the listed units.
    unit_->setEditable(true);
    // The initials come only from the name, so the user cannot type them.
    initials_->setReadOnly(true);
    remark_->setObjectName(u"mem_remark"_s);
    remark_->setTabChangesFocus(true);
    price_->setAlignment(Qt::AlignRight);
    auto* form = new QFormLayout(fieldPanel());
    form->addRow(requiredLabel(u"项目名称："_s, name_), name_);
    form->addRow(u"项目代码："_s, code_);
    form->addRow(u"规        格："_s, spec_);
    form->addRow(u"单        位："_s, unit_);
    form->addRow(u"单        价："_s, price_);
    form->addRow(u"拼  音  码："_s, initials_);
    form->addRow(u"备        注："_s, remark_);

    // The unit choices are loaded before the record's unit is put into the box.
    unit_->reload();
    // With an empty id, loaded_ keeps its default values and the dialog adds a new record.
    if (!id.isEmpty()) {
        const std::optional<OutsideJob> found =
            OutsideJobService(*this->context().db, *this->context().catalog).load(id);
        // The throw aborts construction, so a caller opening a vanished record gets no dialog.
        if (!found) throw std::runtime_error("该外加工项目已不存在");
        loaded_ = *found;
    }
    // acceptedName_ starts at the stored name, so a refused first edit goes back to it.
    acceptedName_ = loaded_.name;
    name_->setText(loaded_.name);
    code_->setText(loaded_.code);
    spec_->setText(loaded_.spec);
    unit_->setValue(loaded_.unit);
    price_->setText(loaded_.price.toString(2));
    initials_->setText(pinyinInitials(loaded_.name.trimmed()));
    remark_->setPlainText(loaded_.remark);
    // textEdited fires only on user edits, not on setText, so the rollback in nameEdited does not
    // fire it again.
    connect(name_, &QLineEdit::textEdited, this, [this] { nameEdited(); });
    resize(420, 340);
}

void Tfrm_outitemedit::nameEdited()
{
    // nameRefusal signals a refusal with a non-empty headline. The box then goes back to the last
    // accepted name and the user is told why.
    if (const auto [headline, detail] = OutsideJobService::nameRefusal(name_->text()); !headline.isEmpty()) {
        name_->setText(acceptedName_);
        context().tell(headline, detail, this);
        return;
    }
    acceptedName_ = name_->text();
    // Initials are recomputed only for an accepted name, from the trimmed text.
    initials_->setText(pinyinInitials(acceptedName_.trimmed()));
}

bool Tfrm_outitemedit::save()
{
    // A bad price stops the save before anything is written, and the dialog stays open.
    const std::optional<Money> price = amountOf(context(), price_, this);
    if (!price) return false;
    // Starting from loaded_ carries the id and any columns not on the form into the write.
    OutsideJob job = loaded_;
    job.name = name_->text();
    job.code = code_->text();
    job.spec = spec_->text();
    job.unit = unit_->value();
    job.price = *price;
    job.remark = remark_->toPlainText();
    const bool saved = runSave([&] {
        OutsideJobService service(*context().db, *context().catalog);
        mode() == Mode::Add ? service.add(job) : service.change(job);
    });
    // On failure loaded_ keeps its old value and the dialog stays open.
    if (!saved) return false;
    loaded_ = job;
    accept();
    return true;
}

Tfrm_otherserveredit::Tfrm_otherserveredit(FormContext context, const QString& id, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(lineEdit(u"edt_servername"_s))
    , price_(lineEdit(u"edt_serverprice"_s))
    , remark_(new QPlainTextEdit)
{
    setWindowTitle(u"其它服务项目编辑"_s);
    remark_->setObjectName(u"mem_remark"_s);
    remark_->setTabChangesFocus(true);
    price_->setAlignment(Qt::AlignRight);
    // maxLength counts characters, so this limits the name to 50 of them.
    name_->setMaxLength(50);
    auto* form = new QFormLayout(fieldPanel());
    form->addRow(requiredLabel(u"名    称："_s, name_), name_);
    form->addRow(u"价    格："_s, price_);
    form->addRow(u"备    注："_s, remark_);
    if (!id.isEmpty()) {
        const std::optional<OtherCharge> found =
            OtherChargeService(*this->context().db, *this->context().catalog).load(id);
        if (!found) throw std::runtime_error("该服务项目已不存在");
        loaded_ = *found;
    }
    name_->setText(loaded_.name);
    price_->setText(loaded_.price.toString(2));
    remark_->setPlainText(loaded_.remark);
    resize(380, 260);
}

bool Tfrm_otherserveredit::save()
{
    const std::optional<Money> price = amountOf(context(), price_, this);
    if (!price) return false;
    OtherCharge charge = loaded_;
    charge.name = name_->text();
    charge.price = *price;
    charge.remark = remark_->toPlainText();
    // Failures are caught here and shown over this dialog. Returning false keeps it open with
    // loaded_ unchanged.
    try {
        OtherChargeService service(*context().db, *context().catalog);
        if (mode() == Mode::Add)
            service.add(charge);
        else
            service.change(charge);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
        return false;
    }
    loaded_ = charge;
    accept();
    return true;
}

} // namespace cl
