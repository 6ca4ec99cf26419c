/*
 * Provides three windows around item groups. Tfrm_itemgroupfatheredit asks for a name and adds a
 * group. Tfrm_itemgroupview pairs the group panel with the repair item picker; the user adds and
 * removes groups there and moves catalogue items into the current group through the pricing
 * dialog. Tfrm_itemgroup_xd only lets a group be chosen. Changes go through ItemGroupService,
 * failures become a headline and detail for the user, and after a change the panel is reloaded or
 * its lines reshown.
 */
#include "main/core/repairitems/tfrm_itemgroupview.h"

#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/repairitems/item_group_panel.h"
#include "main/core/repairitems/item_group_service.h"
#include "main/core/repairitems/tfrm_itemappraised.h"
#include "main/core/services/failure_text.h"
#include "main/core/services/rights_check.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

QPushButton* button(const QString& text, const QString& name, const QString& accessibleName = {})
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    if (!accessibleName.isEmpty()) b->setAccessibleName(accessibleName);
    return b;
}

Money moneyOf(const QVariant& value)
{
    return Money::fromSqlValue(value);
}

} // namespace

Tfrm_itemgroupfatheredit::Tfrm_itemgroupfatheredit(FormContext context, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(new QLineEdit)
{
    setWindowTitle(u"维修项目组合父级编辑"_s);
    name_->setObjectName(u"edt_itemgroupfather"_s);
    // At most 50 characters as typed; the service gets the text untrimmed.
    name_->setMaxLength(50);
    name_->setMinimumWidth(240);
    auto* form = new QFormLayout(fieldPanel());
    form->addRow(u"组合名称："_s, name_);
}

bool Tfrm_itemgroupfatheredit::save()
{
    if (!runSave(
            [&] { groupId_ = ItemGroupService(*context().db, *context().catalog).addGroup(name_->text()); }))
        return false;
    accept();
    return true;
}

Tfrm_itemgroupview::Tfrm_itemgroupview(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , groups_(new ItemGroupPanel(context_))
    , catalogue_(new PickerWidget(context_, repairItemPicker()))
{
    // A caption given by the opening command replaces the default title.
    setWindowTitle(context_.opening.caption.isEmpty() ? u"维修项目组合"_s : context_.opening.caption);
    catalogue_->setObjectName(u"catalogue"_s);
    catalogue_->ownSearchKey(this);
    QPushButton* addGroupButton = button(u"添加项目组合"_s, u"btn_addgroup"_s);
    QPushButton* removeGroupButton = button(u"删除项目组合"_s, u"btn_deletegroup"_s);
    QPushButton* addLineButton = button(u"︾"_s, u"btn_addline"_s, u"加入组合"_s);
    QPushButton* removeLineButton = button(u"︽"_s, u"btn_removeline"_s, u"移出组合"_s);
    QPushButton* close = button(u"关闭"_s, u"btn_close"_s);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(addLineButton);
    middle->addWidget(removeLineButton);
    middle->addStretch(1);
    auto* panes = new QHBoxLayout;
    panes->addWidget(groups_, 2);
    panes->addLayout(middle);
    panes->addWidget(catalogue_, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addGroupButton);
    buttons->addWidget(removeGroupButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addLayout(buttons);
    page->addLayout(panes, 1);
    resize(1100, 620);

    connect(groups_, &ItemGroupPanel::failed, this,
            [this](const QString& headline, const QString& detail) { tell(headline, detail); });
    // Activating a line removes it at once, without the confirmation that removing a group asks
    // for.
    connect(groups_, &ItemGroupPanel::lineActivated, this, [this] { removeLine(); });
    connect(catalogue_, &PickerWidget::chosen, this, [this](const QVariantMap& row) { addLine(row); });
    connect(addGroupButton, &QPushButton::clicked, this, [this] { addGroup(); });
    connect(removeGroupButton, &QPushButton::clicked, this, [this] { removeGroup(); });
    connect(addLineButton, &QPushButton::clicked, this, [this] {
        // The down button adds the picker's current row; an empty map means nothing is selected.
        const QVariantMap row = catalogue_->currentValues();
        if (!row.isEmpty()) addLine(row);
    });
    connect(removeLineButton, &QPushButton::clicked, this, [this] { removeLine(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_itemgroupview::showEvent(QShowEvent* event)
{
    // Groups load on the first show only; later shows keep what the panel already holds.
    if (!opened_) {
        opened_ = true;
        groups_->reload();
    }
    BaseDialog::showEvent(event);
}

bool Tfrm_itemgroupview::mayEdit()
{
    try {
        // An edit key from the opening command overrides the default item group right.
        const QString key = context_.opening.editKey.isEmpty() ? kItemGroupEditKey : context_.opening.editKey;
        if (context_.isGranted(key)) return true;
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
        return false;
    }
    tell(kNoEditRightText);
    return false;
}

void Tfrm_itemgroupview::addGroup()
{
    if (!mayEdit()) return;
    Tfrm_itemgroupfatheredit editor(context_, this);
    editor.setMode(EditWindow::Mode::Add);
    context_.runModal(editor);
    // A nonzero id means the editor saved a group; otherwise nothing is reloaded.
    if (editor.groupId() != 0) groups_->reload();
}

void Tfrm_itemgroupview::removeGroup()
{
    if (!mayEdit()) return;
    const int id = groups_->currentGroupId();
    // Zero means no group is selected.
    if (id == 0) return tell(u"请选择一个组合项目名称"_s);
    if (!context_.ask(u"确认要删除本条记录吗？"_s, this)) return;
    try {
        ItemGroupService(*context_.db, *context_.catalog).removeGroup(id);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    groups_->reload();
}

void Tfrm_itemgroupview::addLine(const QVariantMap& row)
{
    const int group = groups_->currentGroupId();
    // The selection is checked before the right, so a missing group is reported first.
    if (group == 0) return tell(u"请选择一个组合项目名称"_s);
    if (!mayEdit()) return;
    // A group line is priced as it stands now, without a member's discount.
    const LabourPricingInput input = LabourPricingInput::fromCatalogue(
        row.value(u"项目代码"_s).toString(), row.value(u"项目名称"_s).toString(),
        row.value(u"项目类型"_s).toString(), moneyOf(row.value(u"工时单价"_s)), moneyOf(row.value(u"工时"_s)),
        moneyOf(row.value(u"金额计价"_s)), Money::fromInt(1));
    // Cancelling the pricing dialog adds nothing.
    Tfrm_itemappraised pricing(context_, input, this);
    if (context_.runModal(pricing) != QDialog::Accepted) return;
    try {
        // The line pairs the row's itemsecondaryid with the name and quote confirmed in the
        // dialog.
        ItemGroupService(*context_.db, *context_.catalog)
            .addLine(group,
                     {row.value(u"itemsecondaryid"_s).toString(), pricing.itemName(), pricing.quote()});
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    // Only the lines are reshown; the group list stays as it is.
    groups_->showLines();
}

void Tfrm_itemgroupview::removeLine()
{
    const int line = groups_->currentLineId();
    // With no line selected it returns silently, before any right check.
    if (line == 0) return;
    if (!mayEdit()) return;
    try {
        ItemGroupService(*context_.db, *context_.catalog).removeLine(line);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        return tell(failure.headline, failure.detail);
    }
    groups_->showLines();
}

void Tfrm_itemgroupview::tell(const QString& headline, const QString& detail)
{
    context_.tell(headline, detail, this);
}

Tfrm_itemgroup_xd::Tfrm_itemgroup_xd(FormContext context, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , groups_(new ItemGroupPanel(context_))
{
    setWindowTitle(u"组合项目查询"_s);
    QPushButton* choose = button(u"选定"_s, u"btn_choose"_s);
    QPushButton* close = button(u"关闭"_s, u"btn_close"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(groups_, 1);
    page->addLayout(buttons);
    resize(640, 560);
    connect(groups_, &ItemGroupPanel::failed, this, [this](const QString& headline, const QString& detail) {
        context_.tell(headline, detail, this);
    });
    // Activating a group chooses it just as the 选定 button does.
    connect(groups_, &ItemGroupPanel::groupActivated, this, [this] { this->choose(); });
    connect(choose, &QPushButton::clicked, this, [this] { this->choose(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_itemgroup_xd::showEvent(QShowEvent* event)
{
    if (!opened_) {
        opened_ = true;
        groups_->reload();
    }
    BaseDialog::showEvent(event);
}

void Tfrm_itemgroup_xd::choose()
{
    const int id = groups_->currentGroupId();
    // Without a selection the dialog stays open and chosen_ is left unchanged.
    if (id == 0) return;
    chosen_ = id;
    accept();
}

} // namespace cl
