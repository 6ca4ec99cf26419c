/*
 * Shows what the card on the reader holds, field by field, straight from the card image. The
 * constructor makes one read-only box for each caption in kCaptions, names the boxes edt_0, edt_1
 * and so on in caption order, and keeps them in a map by caption. readAndShow reads the card and
 * showCard fills each box from the image, while shown() gives back the text of a box by its
 * caption.
 */
#include "main/core/cards/tfrm_lookcard.h"

#include "main/core/cards/tfrm_readcard_mf1.h"
#include "main/core/framework/editor/editor_fields.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Each caption is both the label and the map key for its box; every caption that showCard puts
// must appear here exactly as written.
const QStringList kCaptions{
    u"开发商"_s,          u"授权日期"_s, u"客户代码"_s, u"开户日期"_s, u"卡类型"_s, u"账户有效期到"_s,
    u"卡状态"_s,          u"姓名"_s,     u"帐号"_s,     u"现余额"_s,   u"卡号"_s,   u"会员等级"_s,
    u"车牌号码"_s,        u"积分"_s,     u"项目折扣"_s, u"商品折扣"_s, u"押金"_s,   u"有效期"_s,
    u"最后一次消费日期"_s};

QString dateText(const std::optional<QDate>& date)
{
    return date ? date->toString(u"yyyy-MM-dd"_s) : QString();
}

// Hundredths become a two-decimal rate, for example 85 gives "0.85" and 100 gives "1.00".
QString discountText(int hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 2);
}

} // namespace

Tfrm_lookcard::Tfrm_lookcard(FormContext context, CardStation& station, QWidget* parent)
    : BaseDialog(parent)
    , context_(std::move(context))
    , station_(station)
{
    setWindowTitle(u"会员卡信息查看"_s);
    auto* panel = new QWidget;
    FieldGrid grid(new QGridLayout(panel));
    for (const QString& caption : kCaptions) {
        // The map's size before each insert numbers the boxes 0 to 18 in caption order.
        auto* box = namedLineEdit(u"edt_"_s + QString::number(fields_.size()));
        box->setReadOnly(true);
        grid.add(caption + u"："_s, box);
        fields_.insert(caption, box);
    }
    auto* read = new QPushButton(u"读卡"_s);
    read->setObjectName(u"btn_readcard"_s);
    connect(read, &QPushButton::clicked, this, &Tfrm_lookcard::readAndShow);
    auto* page = new QVBoxLayout(this);
    page->addWidget(panel);
    page->addLayout(confirmCloseRow(this, read));
    resize(620, 380);
}

QString Tfrm_lookcard::shown(const QString& caption) const
{
    // An unknown caption gives an empty string.
    const QLineEdit* box = fields_.value(caption);
    return box ? box->text() : QString();
}

void Tfrm_lookcard::readAndShow()
{
    // When no card is read, the boxes keep whatever they showed before.
    if (const std::optional<CardImage> card = readCard(context_, station_, this)) showCard(*card);
}

void Tfrm_lookcard::showCard(const CardImage& card)
{
    const auto put = [this](const QString& caption, const QString& text) {
        fields_.value(caption)->setText(text);
    };
    put(u"开发商"_s, card.developerCode);
    put(u"授权日期"_s, card.authorisationDate);
    put(u"客户代码"_s, QString::number(card.customerCode));
    put(u"开户日期"_s, dateText(card.openingDate));
    put(u"卡类型"_s, chipTypeText(card.typeCode));
    put(u"账户有效期到"_s, dateText(card.validityEnd));
    put(u"卡状态"_s, chipStateText(card.stateCode));
    put(u"姓名"_s, card.holderName);
    put(u"帐号"_s, card.account);
    put(u"现余额"_s, card.balance.toString(2));
    put(u"卡号"_s, card.cardNumber);
    put(u"会员等级"_s, card.gradeName);
    put(u"车牌号码"_s, card.registration);
    put(u"积分"_s, QString::number(card.points));
    put(u"项目折扣"_s, discountText(card.itemDiscountHundredths));
    put(u"商品折扣"_s, discountText(card.goodsDiscountHundredths));
    put(u"押金"_s, QString::number(card.deposit));
    // Shows only whether the card has a validity period (有 or 无), not the date itself.
    put(u"有效期"_s, card.hasValidity ? u"有"_s : u"无"_s);
    // The last consumption is shown as its raw bytes in upper-case hexadecimal, not as a date.
    put(u"最后一次消费日期"_s, QString::fromLatin1(card.lastConsumption.toHex().toUpper()));
}

} // namespace cl
