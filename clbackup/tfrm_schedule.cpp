/*
 * Builds the "定时设置" dialog from a BackupSchedule: five radio buttons in one group, where button id
 * i is read back as Kind i, plus spin boxes and a weekday list filled from the schedule's fields.
 * Clicking a radio re-runs enableFields, which enables only the fields the checked kind uses.
 * schedule() reads every field back whether or not it is enabled, so disabled fields keep and
 * return their last values.
 */
#include "clbackup/tfrm_schedule.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Clamps the starting value into the range before setting it, so a stored hour of 30 starts at 23
// and a minute of -4 at 0.
QSpinBox* spin(int low, int high, int value, const QString& name)
{
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(qBound(low, value, high));
    box->setObjectName(name);
    return box;
}

} // namespace

Tfrm_schedule::Tfrm_schedule(const BackupSchedule& schedule, QWidget* parent)
    : QDialog(parent)
    , kinds_(new QButtonGroup(this))
{
    setWindowTitle(u"定时设置"_s);
    auto* layout = new QVBoxLayout(this);
    auto* radios = new QHBoxLayout;
    const QStringList captions{u"不备份"_s, u"每小时"_s, u"每天"_s, u"每周"_s, u"每月"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i]);
        // Object names kind0 to kind4 follow the group ids, which are also the Kind values.
        radio->setObjectName(u"kind%1"_s.arg(i));
        kinds_->addButton(radio, i);
        radios->addWidget(radio);
    }
    layout->addLayout(radios);

    auto* form = new QFormLayout;
    minute_ = spin(0, 59, schedule.minute, u"minute"_s);
    hour_ = spin(0, 23, schedule.hour, u"hour"_s);
    weekday_ = new QComboBox;
    weekday_->setObjectName(u"weekday"_s);
    const QStringList days{u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                           u"星期四"_s, u"星期五"_s, u"星期六"_s};
    for (int i = 0; i < days.size(); ++i)
        weekday_->addItem(u"%1（%2）"_s.arg(i).arg(days[i]), i);
    // A stored weekday outside 0..6 is clamped, so 9 selects 星期六.
    weekday_->setCurrentIndex(qBound(0, schedule.weekday, 6));
    monthDay_ = spin(0, 31, schedule.monthDay, u"monthDay"_s);
    form->addRow(u"日期（每月）："_s, monthDay_);
    form->addRow(u"星期（每周）："_s, weekday_);
    form->addRow(u"小时："_s, hour_);
    form->addRow(u"分钟："_s, minute_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"ok"_s);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // idClicked comes only from clicks; setChecked in setKind does not emit it, which is why
    // setKind calls enableFields itself.
    connect(kinds_, &QButtonGroup::idClicked, this, [this] { enableFields(); });
    // Runs last because enableFields touches every field widget, and they must exist by then.
    setKind(schedule.kind);
}

void Tfrm_schedule::setKind(BackupSchedule::Kind kind)
{
    // The group is exclusive, so checking this radio unchecks the one checked before.
    kinds_->button(int(kind))->setChecked(true);
    enableFields();
}

void Tfrm_schedule::enableFields()
{
    const auto kind = BackupSchedule::Kind(kinds_->checkedId());
    using K = BackupSchedule::Kind;
    minute_->setEnabled(kind != K::None);
    // Hourly uses the minute alone; the hour matters only for daily, weekly and monthly runs.
    hour_->setEnabled(kind == K::Daily || kind == K::Weekly || kind == K::Monthly);
    weekday_->setEnabled(kind == K::Weekly);
    monthDay_->setEnabled(kind == K::Monthly);
}

BackupSchedule Tfrm_schedule::schedule() const
{
    BackupSchedule s;
    // The kind comes from the checked button's id, which is cast directly to Kind.
    s.kind = BackupSchedule::Kind(kinds_->checkedId());
    s.minute = minute_->value();
    s.hour = hour_->value();
    s.weekday = weekday_->currentData().toInt();
    s.monthDay = monthDay_->value();
    return s;
}

} // namespace cl
