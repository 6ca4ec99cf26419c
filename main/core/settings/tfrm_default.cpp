/*
 * Edits two stores in one window. The shop's settings are read and written through DefaultValues
 * as a map from column name to value. This workstation's serial port and LED sign settings live in
 * cl.ini under programDir_. The add helpers build each labelled control and file it by key in
 * flags_, texts_, numbers_ or led_, so load and save walk those maps instead of naming every box.
 * Values are read on first show, and saving writes the database first and cl.ini second.
 */
#include "main/core/settings/tfrm_default.h"

#include "common/cl_ini.h"
#include "main/core/services/default_values.h"
#include "main/core/services/failure_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// This is the upper bound of every number box, and also the cap that load applies to stored
// numbers too large for an int.
constexpr int kLargest = std::numeric_limits<int>::max();
// These are the cl.ini keys for the LED sign's position and size; both load and save walk them.
const QStringList kLedKeys = {u"Xpos"_s, u"Ypos"_s, u"PWidth"_s, u"PHeight"_s};

} // namespace

Tfrm_default::Tfrm_default(FormContext context, QString programDir, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , programDir_(std::move(programDir))
{
    setWindowTitle(u"默认值设置"_s);
    setMode(Mode::Change);
    auto* page = new QVBoxLayout(fieldPanel());
    page->addWidget(buildGeneralGroup());
    page->addWidget(buildCardGroup());
    page->addWidget(buildLedGroup());
}

// A flag spans two grid columns, so it lines up with the label-and-box pairs that addText and
// addNumber place in the same two columns.
QCheckBox* Tfrm_default::addFlag(QGridLayout* grid, int row, int column, const QString& field,
                                 const QString& caption)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(field);
    grid->addWidget(box, row, column, 1, 2);
    flags_.insert(field, box);
    return box;
}

// The caption is made the box's buddy, so the label's mnemonic focuses the box. The field name
// serves as both the object name and the key in texts_.
QLineEdit* Tfrm_default::addText(QGridLayout* grid, int row, int column, const QString& field,
                                 const QString& caption)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    edit->setObjectName(field);
    edit->setMaxLength(50);
    label->setBuddy(edit);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    texts_.insert(field, edit);
    return edit;
}

// Number boxes accept values from 0 to kLargest. The suffix shows the unit after the value, such
// as ' 天'.
QSpinBox* Tfrm_default::addNumber(QGridLayout* grid, int row, int column, const QString& field,
                                  const QString& caption, const QString& suffix)
{
    auto* label = new QLabel(caption);
    auto* box = new QSpinBox;
    box->setObjectName(field);
    box->setRange(0, kLargest);
    box->setSuffix(suffix);
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    numbers_.insert(field, box);
    return box;
}

// LED boxes go into led_ rather than numbers_, so save writes them to cl.ini instead of the
// database. Their range is 0 to 9999.
QSpinBox* Tfrm_default::addLed(QGridLayout* grid, int row, int column, const QString& key,
                               const QString& caption)
{
    auto* label = new QLabel(caption);
    auto* box = new QSpinBox;
    box->setObjectName(key);
    box->setRange(0, 9999);
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    led_.insert(key, box);
    return box;
}

QWidget* Tfrm_default::buildGeneralGroup()
{
    auto* group = new QGroupBox(u"默认设置"_s);
    auto* grid = new QGridLayout(group);
    addText(grid, 0, 0, u"carprefix"_s, u"车牌前缀："_s);
    addFlag(grid, 1, 0, u"StartStockAlarmFlag"_s, u"程序启动时如库存数低于预警数弹出预警窗口"_s);
    addFlag(grid, 2, 0, u"startremindflag"_s, u"程序启动时如有提醒事件则弹出窗口"_s);
    addFlag(grid, 3, 0, u"salepricechangeflg"_s, u"允许配件销售价随成本利润率变动"_s);
    addFlag(grid, 4, 0, u"externalgoodsflag"_s, u"允许不走库存售货"_s);
    addFlag(grid, 1, 2, u"zerostockflag"_s, u"允许零库存出货"_s);
    addFlag(grid, 2, 2, u"ZeroStockHidden"_s, u"库存为 0 的商品不显示"_s);
    addFlag(grid, 3, 2, u"CompletionReminds"_s, u"开委托单时同一车辆有历史委托单没竣工则提醒"_s);
    addFlag(grid, 4, 2, u"CertificatePrinted"_s, u"欠款车辆允许打印合格证"_s);
    return group;
}

QWidget* Tfrm_default::buildCardGroup()
{
    auto* group = new QGroupBox(u"会员卡默认设置"_s);
    auto* grid = new QGridLayout(group);
    addFlag(grid, 0, 0, u"CardGradeAutoUpdate"_s, u"会员卡等级自动升级"_s);
    addNumber(grid, 0, 2, u"IntegralMoney"_s, u"每"_s, u" 元积1分"_s);
    addFlag(grid, 1, 0, u"BalancePwd"_s, u"结算时必须输入密码"_s);
    addFlag(grid, 1, 2, u"MustTackCard"_s, u"允许不带卡消费"_s);
    addFlag(grid, 2, 0, u"NoCardChangeInformation"_s, u"允许无卡时变更卡信息"_s);

    auto* moneyLabel = new QLabel(u"洗车"_s);
    auto* money = new QLineEdit;
    money->setObjectName(u"washingmoney"_s);
    // The validator accepts up to nine digits, optionally followed by a point and at most two
    // decimals: '12.5' passes and '12.345' does not. The box is built by hand to carry the
    // validator and is then filed in texts_ like the others.
    money->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}(\\.\\d{0,2})?"_s), money));
    moneyLabel->setBuddy(money);
    grid->addWidget(moneyLabel, 3, 0);
    grid->addWidget(money, 3, 1);
    texts_.insert(u"washingmoney"_s, money);
    addNumber(grid, 3, 2, u"washingnumber"_s, u"元"_s, u" 次"_s);
    addNumber(grid, 4, 0, u"PeriodOfValidity"_s, u"有效期："_s, u" 天"_s);
    addFlag(grid, 4, 2, u"washingnumberPeriodClear"_s, u"洗车过期次数在下次充值时自动清零"_s);
    addNumber(grid, 5, 0, u"WashingTime"_s, u"自动排号刷卡有效时间："_s, u" 分钟"_s);
    addNumber(grid, 5, 2, u"WashingSate"_s, u"洗车位："_s);

    // showLED is not in flags_. load takes it from cl.ini, and save writes it both to the database
    // map and to cl.ini.
    showLed_ = new QCheckBox(u"洗车信息显示到LED屏"_s);
    showLed_->setObjectName(u"showLED"_s);
    grid->addWidget(showLed_, 6, 0, 1, 2);
    addLed(grid, 7, 0, u"Xpos"_s, u"LED屏位置 X："_s);
    addLed(grid, 7, 2, u"Ypos"_s, u"Y："_s);
    addLed(grid, 8, 0, u"PWidth"_s, u"LED屏大小 宽："_s);
    addLed(grid, 8, 2, u"PHeight"_s, u"高："_s);
    return group;
}

QWidget* Tfrm_default::buildLedGroup()
{
    auto* group = new QGroupBox(u"LED屏设置"_s);
    auto* grid = new QGridLayout(group);
    addText(grid, 0, 0, u"Ledstr_F"_s, u"显示前缀："_s);
    addText(grid, 0, 2, u"Ledstr_B"_s, u"显示后缀："_s);

    auto* cardLabel = new QLabel(u"洗车控制卡："_s);
    auto* card = new QLineEdit;
    card->setObjectName(u"SwitchCarcId"_s);
    // Digits only, at most 18, so save's toLongLong always fits: '123' becomes 123 and an empty
    // box becomes 0.
    card->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,18}"_s), card));
    cardLabel->setBuddy(card);
    grid->addWidget(cardLabel, 1, 0);
    grid->addWidget(card, 1, 1);
    texts_.insert(u"SwitchCarcId"_s, card);
    // Reading the switch card needs the card reader, which this program does not drive yet.
    configure_ = new QPushButton(u"配置"_s);
    configure_->setObjectName(u"btnConfigure"_s);
    configure_->setEnabled(false);
    configure_->setToolTip(u"读卡器尚不可用"_s);
    grid->addWidget(configure_, 1, 2);

    auto* portLabel = new QLabel(u"端口选择："_s);
    port_ = new QComboBox;
    port_->setObjectName(u"commport"_s);
    portLabel->setBuddy(port_);
    grid->addWidget(portLabel, 2, 0);
    grid->addWidget(port_, 2, 1);
    openAtStart_ = new QCheckBox(u"系统启动时打串口"_s);
    openAtStart_->setObjectName(u"commport_start"_s);
    grid->addWidget(openAtStart_, 2, 2, 1, 2);
    return group;
}

void Tfrm_default::showEvent(QShowEvent* event)
{
    if (!loaded_) load();
    EditWindow::showEvent(event);
}

void Tfrm_default::load()
{
    loaded_ = true;
    // The port list is rebuilt from the ports present now, before the saved choice is applied.
    port_->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        port_->addItem(info.portName());
    const ClIni ini = ClIni::load(programDir_);
    const QString saved = ini.commPort();
    // A port that is absent today (an unplugged adapter) stays chosen rather than lost.
    if (!saved.isEmpty() && port_->findText(saved) < 0) port_->addItem(saved);
    // Whenever a port was saved, the line above has ensured it is in the list, so it becomes the
    // current item.
    port_->setCurrentIndex(port_->findText(saved));
    openAtStart_->setChecked(ini.openCommPortAtStart());
    showLed_->setChecked(ini.showLed());
    // A stored LED value that is not a whole number reads as 0.
    for (const QString& key : kLedKeys)
        led_.value(key)->setValue(ini.ledValue(key).toInt());

    // The cl.ini settings above stay applied even when this database read fails.
    try {
        const QVariantMap values = DefaultValues(*context().db, *context().catalog).read();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            // Each stored key is matched first to a flag, then to a text box, then to a number
            // box. Keys with no control are ignored. Numbers above kLargest are cut down to it, so
            // 5000000000 shows as 2147483647, and QSpinBox raises a negative value to 0.
            if (QCheckBox* box = flags_.value(it.key()))
                box->setChecked(it.value().toBool());
            else if (QLineEdit* edit = texts_.value(it.key()))
                edit->setText(it.value().toString());
            else if (QSpinBox* spin = numbers_.value(it.key()))
                spin->setValue(static_cast<int>(qMin<qlonglong>(it.value().toLongLong(), kLargest)));
        }
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
    }
}

bool Tfrm_default::save()
{
    QVariantMap values;
    // Every flag and number box is written under its own key, including those the user left
    // untouched.
    for (auto it = flags_.constBegin(); it != flags_.constEnd(); ++it)
        values.insert(it.key(), it.value()->isChecked());
    for (auto it = numbers_.constBegin(); it != numbers_.constEnd(); ++it)
        values.insert(it.key(), qlonglong(it.value()->value()));
    // Text fields are written one by one. The car prefix and washing money are trimmed, and the
    // LED prefix and suffix keep their spaces. An empty washing money becomes '0', and the switch
    // card id is sent as a number.
    values.insert(u"carprefix"_s, textBox(u"carprefix"_s)->text().trimmed());
    values.insert(u"Ledstr_F"_s, textBox(u"Ledstr_F"_s)->text());
    values.insert(u"Ledstr_B"_s, textBox(u"Ledstr_B"_s)->text());
    const QString money = textBox(u"washingmoney"_s)->text().trimmed();
    values.insert(u"washingmoney"_s, money.isEmpty() ? u"0"_s : money);
    values.insert(u"SwitchCarcId"_s, textBox(u"SwitchCarcId"_s)->text().toLongLong());
    values.insert(u"showLED"_s, showLed_->isChecked());
    // A database failure returns before cl.ini is touched. A cl.ini failure after this point
    // leaves the database values already saved.
    try {
        DefaultValues(*context().db, *context().catalog).save(values);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        context().tell(failure.headline, failure.detail, this);
        return false;
    }
    // cl.ini is loaded afresh, and only its port, LED flag and LED position and size are changed
    // before it is written back.
    ClIni ini = ClIni::load(programDir_);
    ini.setCommPort(port_->currentText(), openAtStart_->isChecked());
    ini.setShowLed(showLed_->isChecked());
    for (const QString& key : kLedKeys)
        ini.setLedValue(key, QString::number(led_.value(key)->value()));
    QString error;
    if (!ini.save(&error)) {
        context().tell(u"保存配置文件失败"_s, error, this);
        return false;
    }
    context().tell(u"设置保存成功"_s, QString(), this);
    // Only a complete save closes the window. Either failure returns with the window still open.
    accept();
    return true;
}

} // namespace cl
