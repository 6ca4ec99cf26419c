/*
 * Builds the employee editor's fields and tabs in the constructor. It then fills the lookup and
 * rights-group choices, loads the employee (or sets defaults for a new one), shows him, and opens
 * his group in the rights panel. applyMode runs on every show, because the mode decides which
 * fields may change. save gathers the fields into an Employee and passes it to EmployeeService add
 * or change inside runSave; a password refusal empties both password boxes. Group changes in the
 * rights panel reload the group box and keep its current choice.
 */
#include "main/core/staff/tfrm_workeredit.h"

#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/schema/reference_data.h"
#include "main/core/security/password_rule.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"
#include "main/core/settings/lookup_editing.h"
#include "main/core/staff/employee_service.h"
#include "main/core/staff/rights_group_panel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// An employee showing this name gets a read-only name field.
const QString kAdministratorName = u"管理员"_s;
// The first value is current until showEmployee selects another.
QComboBox* fixedChoice(const QString& name, const QStringList& values)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(values);
    return box;
}

} // namespace

// The members use this->context() because the parameter `context` has already been moved into the
// base by the time they are built.
Tfrm_workeredit::Tfrm_workeredit(FormContext context, const QString& employeeId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , tabs_(new QTabWidget)
    , name_(namedLineEdit(u"edt_workername"_s))
    , code_(namedLineEdit(u"edt_workercode"_s))
    , sex_(fixedChoice(u"cbb_sex"_s, {u"男"_s, u"女"_s}))
    , idCard_(namedLineEdit(u"edt_idcard"_s))
    , birthday_(optionalDateEdit(u"dtp_birthday"_s))
    , joined_(optionalDateEdit(u"dtp_comedate"_s))
    , position_(new FreshLookupComboBox(*this->context().db, LookupKind::Position))
    , department_(new FreshLookupComboBox(*this->context().db, LookupKind::Department))
    , tel_(namedLineEdit(u"edt_tel"_s))
    , cellphone_(namedLineEdit(u"edt_cellphone"_s))
    , address_(namedLineEdit(u"edt_address"_s))
    , remark_(new QPlainTextEdit)
    , password_(namedLineEdit(u"edt_pwd"_s))
    , confirmation_(namedLineEdit(u"edt_pwd2"_s))
    , rightsGroup_(new FreshComboBox)
    , state_(fixedChoice(u"cbb_state"_s, {u"正常"_s, u"停用"_s}))
    , rightsPanel_(new RightsGroupPanel(this->context()))
{
    setWindowTitle(u"员工资料编辑"_s);
    position_->setObjectName(u"cbb_position"_s);
    department_->setObjectName(u"cbb_department"_s);
    rightsGroup_->setObjectName(u"cbb_rightsgroup"_s);
    remark_->setObjectName(u"mem_remark"_s);
    // One handler serves all three combo boxes' read failures and shows the failure currently
    // being handled.
    const auto readFailed = [this] {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    };
    // The members are declared as base types, while the initializer list built them as the Fresh
    // types these casts name.
    static_cast<FreshLookupComboBox*>(position_)->onReadFailure = readFailed;
    static_cast<FreshLookupComboBox*>(department_)->onReadFailure = readFailed;
    auto* groups = static_cast<FreshComboBox*>(rightsGroup_);
    groups->reload = [this] { reloadRightsGroups(); };
    groups->onReadFailure = readFailed;

    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(tabs_);
    tabs_->addTab(buildDataTab(), u"员工资料"_s);
    tabs_->addTab(rightsPanel_, u"权限组设置"_s);
    // A failure to read the groups is shown here instead of escaping the slot.
    connect(rightsPanel_, &RightsGroupPanel::groupsChanged, this, [this] {
        try {
            reloadRightsGroups();
        } catch (...) {
            const FailureText failure = describeCurrentFailure();
            tell(failure.headline, failure.detail);
        }
    });

    // The choices are filled before showEmployee, so the stored values can be selected; failures
    // here leave the constructor as exceptions.
    position_->reload();
    department_->reload();
    reloadRightsGroups();
    if (!employeeId.isEmpty()) {
        const std::optional<Employee> found =
            EmployeeService(*this->context().db, *this->context().catalog).load(employeeId);
        // The constructor throws, so no window exists for a vanished employee.
        if (!found) throw std::runtime_error("该员工已不存在或已被删除");
        loaded_ = *found;
    } else {
        // A new employee starts with these two values; the other fields keep the defaults of
        // Employee.
        loaded_.sex = u"男"_s;
        loaded_.state = u"正常"_s;
    }
    showEmployee(loaded_);
    // The panel selects the employee's group, or its first group when his is absent.
    rightsPanel_->load(loaded_.rightsGroupId);
    resize(760, 480);
}

QWidget* Tfrm_workeredit::withEditorButton(QWidget* field, const QString& name, const QString& accessibleName,
                                           std::function<void()> open)
{
    auto* box = new QWidget;
    // The field is stored as property "input", so buildDataTab's add makes the field, not this
    // wrapper, the label's buddy.
    box->setProperty("input", QVariant::fromValue(field));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* button = new QPushButton(u"…"_s);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setFixedWidth(28);
    row->addWidget(field, 1);
    row->addWidget(button);
    // The connection is made with this window as context, so it ends when the window does.
    connect(button, &QPushButton::clicked, this, std::move(open));
    return box;
}

QWidget* Tfrm_workeredit::buildDataTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    grid->setHorizontalSpacing(10);
    // Each add places a label and field pair; two pairs share a row, in grid columns 0–1 and 2–3.
    // The third field, for example, lands in row 1, columns 0 and 1.
    int row = 0;
    int column = 0;
    // Required fields have red labels: the refusal "红色字体为必填项" points at them.
    const auto add = [&](const QString& text, QWidget* field, bool required = false) {
        auto* label = new QLabel(text);
        // A field with an editor button beside it names its input as the buddy.
        const QVariant input = field->property("input");
        label->setBuddy(input.isValid() ? input.value<QWidget*>() : field);
        if (required) label->setStyleSheet(u"color: red"_s);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
        if (++column == 2) {
            column = 0;
            ++row;
        }
    };
    add(u"员工姓名:"_s, name_, true);
    add(u"员工编号:"_s, code_, true);
    add(u"性       别:"_s, sex_);
    add(u"身份证号:"_s, idCard_);
    add(u"出生年月:"_s, birthday_);
    add(u"进司时间:"_s, joined_);
    add(u"所任职务:"_s, withEditorButton(position_, u"positionEditorButton"_s, u"编辑职务"_s, [this] {
            editLookupValues(context(), LookupKind::Position, position_, this, false);
        }));
    add(u"工作部门:"_s,
        withEditorButton(department_, u"departmentEditorButton"_s, u"编辑部门工组"_s,
                         [this] { editLookupValues(context(), LookupKind::Department, department_, this); }),
        true);
    add(u"固定电话:"_s, tel_);
    add(u"移动电话:"_s, cellphone_);
    add(u"家庭地址:"_s, address_);
    add(u"权  限  组:"_s, rightsGroup_, true);
    add(u"密        码:"_s, password_, true);
    add(u"确认密码:"_s, confirmation_, true);
    add(u"状       态:"_s, state_);
    auto* remarkLabel = new QLabel(u"其它备注:"_s);
    remarkLabel->setBuddy(remark_);
    // With the fifteen fields above, the last pair sits at row 7, column 0, so ++row puts the
    // remark on row 8, spanning columns 1 to 3.
    grid->addWidget(remarkLabel, ++row, 0, Qt::AlignTop);
    grid->addWidget(remark_, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    // Only the field columns stretch; the label columns keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    for (QLineEdit* box : {password_, confirmation_}) {
        box->setEchoMode(QLineEdit::Password);
        // The length limit and tooltip come from the password rule's bounds.
        box->setMaxLength(kMaxPasswordLength);
        box->setToolTip(u"%1到%2个字符"_s.arg(kMinPasswordLength).arg(kMaxPasswordLength));
    }
    // Tab moves focus onward instead of typing a tab character.
    remark_->setTabChangesFocus(true);
    return tab;
}

void Tfrm_workeredit::reloadRightsGroups()
{
    // The current choice survives a reload; before anything is chosen, the loaded employee's group
    // is used. If that group is gone, findData gives -1 and the box shows nothing.
    const int chosen =
        rightsGroup_->currentData().isValid() ? rightsGroup_->currentData().toInt() : loaded_.rightsGroupId;
    const QList<RightsGroup> groups = RightsGroupService(*context().db, *context().catalog).groups();
    rightsGroup_->clear();
    for (const RightsGroup& group : groups)
        rightsGroup_->addItem(group.name, group.id);
    rightsGroup_->setCurrentIndex(rightsGroup_->findData(chosen));
}

void Tfrm_workeredit::showEmployee(const Employee& e)
{
    name_->setText(e.name);
    code_->setText(e.code);
    // qMax(0, ...) falls back to the first item when the stored text is not one of the choices.
    sex_->setCurrentIndex(qMax(0, sex_->findText(e.sex)));
    idCard_->setText(e.idCard);
    showOptionalDate(birthday_, e.birthday);
    showOptionalDate(joined_, e.joined);
    position_->setValue(e.position);
    department_->setValue(e.department);
    tel_->setText(e.tel);
    cellphone_->setText(e.cellphone);
    address_->setText(e.address);
    remark_->setPlainText(e.remark);
    // A group that is not listed gives -1, which leaves the box empty.
    rightsGroup_->setCurrentIndex(rightsGroup_->findData(e.rightsGroupId));
    state_->setCurrentIndex(qMax(0, state_->findText(e.state)));
}

Employee Tfrm_workeredit::employee() const
{
    Employee e;
    e.id = loaded_.id;
    e.name = name_->text();
    e.code = code_->text();
    e.sex = sex_->currentText();
    e.idCard = idCard_->text();
    e.birthday = optionalDate(birthday_);
    e.joined = optionalDate(joined_);
    e.position = position_->value();
    e.department = department_->value();
    e.tel = tel_->text();
    e.cellphone = cellphone_->text();
    e.address = address_->text();
    e.remark = remark_->toPlainText();
    // An empty box has invalid data, which toInt turns into 0.
    e.rightsGroupId = rightsGroup_->currentData().toInt();
    e.state = state_->currentText();
    return e;
}

void Tfrm_workeredit::showEvent(QShowEvent* event)
{
    // applyMode runs before the base's showEvent, so the fields are set before the window appears.
    applyMode();
    EditWindow::showEvent(event);
}

void Tfrm_workeredit::applyMode()
{
    const bool viewing = mode() == Mode::View;
    rightsPanel_->setReadOnly(viewing);
    // A password is set when the employee is created; afterwards only by the employee himself.
    for (QLineEdit* box : {password_, confirmation_})
        box->setEnabled(mode() == Mode::Add);
    // The built-in administrator's group is locked unless the mode is Add.
    rightsGroup_->setEnabled(!(loaded_.id == kAdministratorId && mode() != Mode::Add));
    // The decision rests on the name shown, so the name field locks for any employee whose name
    // shows as the administrator name.
    name_->setReadOnly(name_->text() == kAdministratorName);
}

bool Tfrm_workeredit::save()
{
    Employee e = employee();
    bool retypePasswords = false;
    // The PasswordRefusal is only flagged here and then rethrown, so runSave still handles and
    // shows it.
    const bool saved = runSave([&] {
        EmployeeService service(*context().db, *context().catalog);
        try {
            mode() == Mode::Add ? service.add(e, password_->text(), confirmation_->text())
                                : service.change(e);
        } catch (const PasswordRefusal&) {
            retypePasswords = true;
            throw;
        }
    });
    // The password boxes are cleared after runSave returns, once the failure has been handled.
    if (retypePasswords) {
        password_->clear();
        confirmation_->clear();
        password_->setFocus();
    }
    if (!saved) return false;
    // The dialog closes only after a successful save.
    accept();
    return true;
}

} // namespace cl
