/*
 * Edits a retail sale or return on top of DocumentWindow, which holds the lines model and runs the
 * save, while the SaleService given to it checks and posts. Lines come from the stock batch picker
 * through the quantity dialog (lineOf) or from the external-goods dialog, and each is stamped with
 * the current clerk, who must be chosen first. Before a save, checkBeforeSave vets the header and,
 * for a settlement, asks for the cash tendered, which headerValues then writes as gathering and
 * change. saved() reports the result, and after a settlement it offers to print and closes. The
 * default clerk is kept in the ini file of the program directory.
 */
#include "main/core/sales/tfrm_saleedit.h"

#include "common/cl_ini.h"
#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/document_print.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/editor/payment_fields.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_dialog.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/goods/tfrm_externalgoodsedit.h"
#include "main/core/sales/tfrm_numberedit_pay.h"
#include "main/core/services/current_operator.h"
#include "main/core/stock/temporary_save_hint.h"
#include "main/core/stock/tfrm_numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

// The declaration counts lines under the goods name, totals quantity and amount, and offers a
// temporary save and a settling post, closing once a save succeeds.
Tfrm_saleedit::Tfrm_saleedit(FormContext context, QWidget* parent)
    : DocumentWindow(context,
                     DocumentDeclaration{}
                         .caption(u"货品销售编辑"_s)
                         .lines(SaleService::lineColumns())
                         .countUnder(u"goodsname"_s)
                         .sumUnder({u"salenumber"_s, u"goodssum"_s})
                         .save(u"临时保存(F2)"_s)
                         .posting(u"保存结算(F4)"_s)
                         .closesAfterSave(),
                     std::make_unique<SaleService>(*context.db, *context.catalog), parent)
    , picker_(new PickerWidget(context, stockBatchPicker()))
    , number_(namedLineEdit(u"edt_order"_s))
    , type_(editableCombo(u"cbb_saletype"_s, {kGoodsSale, kSaleReturn}))
    , client_(editableCombo(u"cbb_clientname"_s, sales().clientNames()))
    , clerk_(editableCombo(u"cbb_workername"_s, sales().clerkNames()))
    , clerkDefault_(new QCheckBox(u"默认"_s))
    , date_(new QDateEdit(QDate::currentDate()))
    , payment_(new PaymentFields(
          {u"客户欠款"_s, u"我方优惠"_s, u"客户欠款"_s, u"我方优惠"_s},
          [this] { return SaleService::lineColumns().total(linesModel()->lines(), u"goodssum"_s); }, context,
          this))
    , invoiceType_(new LookupComboBox(*context.db, LookupKind::InvoiceType))
    , invoiceValue_(namedLineEdit(u"edt_invoicevalue"_s))
    , remark_(namedLineEdit(u"edt_remark"_s))
    , external_(new QPushButton(u"添加外部货品"_s))
    , print_(new QPushButton(u"销售单打印"_s))
    , posPrint_(new QPushButton(u"Pos打印"_s))
{
    number_->setReadOnly(true);
    makeNumberField(invoiceValue_, 2, NumberSign::Signed, context);
    clerkDefault_->setObjectName(u"chk_default"_s);
    date_->setObjectName(u"dtp_saledate"_s);
    date_->setDisplayFormat(u"yyyy-MM-dd"_s);
    date_->setCalendarPopup(true);
    invoiceType_->setObjectName(u"cbb_invoicetype"_s);
    external_->setObjectName(u"btn_externalgoods"_s);
    print_->setObjectName(u"btn_print"_s);
    posPrint_->setObjectName(u"btn_posprint"_s);
    // Both print buttons are inserted just before the close button, which therefore stays last in
    // the row.
    buttonRow()->insertWidget(buttonRow()->indexOf(closeButton()), print_);
    buttonRow()->insertWidget(buttonRow()->indexOf(closeButton()), posPrint_);

    auto* grid = new QGridLayout;
    FieldGrid fields(grid);
    fields.add(u"单号："_s, number_);
    fields.add(u"类型："_s, type_, nullptr, true);
    QPushButton* pickClient = fieldButton(u"---"_s, u"btn_client"_s, u"选择客户"_s);
    fields.add(u"客户:"_s, client_, withButtons(client_, {pickClient}), true);
    auto* clerkCell = new QWidget;
    auto* clerkRow = new QHBoxLayout(clerkCell);
    clerkRow->setContentsMargins(0, 0, 0, 0);
    clerkRow->addWidget(clerk_, 1);
    clerkRow->addWidget(clerkDefault_);
    fields.add(u"营业员:"_s, clerk_, clerkCell, true);
    fields.add(u"销售日期："_s, date_, nullptr, true);
    fields.add(u"应收："_s, payment_->dueBox());
    fields.add(u"实收(F5)："_s, payment_->paidBox());
    fields.add(u"未收："_s, payment_->restBox());
    fields.add(u"发票类型："_s, invoiceType_);
    fields.add(u"发票额："_s, invoiceValue_);
    fields.addWide(u"备注："_s, remark_);
    auto* choices = new QHBoxLayout;
    choices->addWidget(payment_->oweChoice());
    choices->addWidget(payment_->waiveChoice());
    choices->addStretch();
    choices->addWidget(external_);
    auto* page = new QVBoxLayout(headerPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(grid);
    page->addLayout(choices);
    page->addWidget(newTemporarySaveHint(u"结算"_s));

    // The list is loaded and then cleared, so a new sale starts with no invoice type chosen;
    // showHeader sets the type of a stored sale.
    invoiceType_->reload();
    invoiceType_->setCurrentIndex(-1);
    setPicker(picker_, picker_->searchBox());
    connect(picker_, &PickerWidget::chosen, this, [this](const QVariantMap& row) { addBatch(row); });
    connect(pickClient, &QPushButton::clicked, this, &Tfrm_saleedit::chooseClient);
    connect(external_, &QPushButton::clicked, this, [this] { addExternalGoods(); });
    connect(print_, &QPushButton::clicked, this, [this] { printSale(u"sale.frf"_s); });
    connect(posPrint_, &QPushButton::clicked, this, [this] { printSale(u"pos_sale.frf"_s); });
    connect(clerkDefault_, &QCheckBox::toggled, this, &Tfrm_saleedit::rememberClerk);
    // Lets the payment fields follow the lines model.
    payment_->follow(linesModel());
}

SaleService& Tfrm_saleedit::sales() const
{
    // The cast holds because the constructor gives the base class a SaleService.
    return static_cast<SaleService&>(service());
}

void Tfrm_saleedit::openNewOfType(const QString& type)
{
    // A blank sale starts with the ordinary-customer name and the sale-receipt payment type. A
    // clerk is added only when this workstation's ini file remembers one.
    Document blank;
    blank.header = {
        {u"saletype"_s, type}, {u"clientname"_s, u"普通客户"_s}, {u"paymenttype"_s, u"销售收款"_s}};
    // This workstation's default clerk.
    if (const auto clerk = ClIni::load(context().db->programDir()).remembered(ClIni::Remembered::SalesPerson))
        blank.header.insert(u"workername"_s, *clerk);
    openNew(blank);
}

void Tfrm_saleedit::showHeader(const Document& document)
{
    const QVariantMap& h = document.header;
    // A new sale has no number until it is stored, so a placeholder text is shown instead.
    number_->setText(document.isNew() ? u"单号自动生成"_s : document.number);
    type_->setCurrentText(document.headerText(u"saletype"_s));
    client_->setCurrentText(document.headerText(u"clientname"_s));
    clerk_->setCurrentText(document.headerText(u"workername"_s));
    // Only the first ten characters are parsed, so a stored value with a time still gives its day;
    // a missing or bad date falls back to today.
    const QDate date = QDate::fromString(document.headerText(u"saledate"_s).left(10), u"yyyy-MM-dd"_s);
    date_->setDate(date.isValid() ? date : QDate::currentDate());
    invoiceType_->setValue(document.headerText(u"invoicetype"_s));
    const Money invoice = headerMoney(h, u"invoicevalue"_s);
    // A zero invoice amount is shown as an empty box rather than as 0.00.
    invoiceValue_->setText(invoice.isZero() ? QString() : invoice.toString(2));
    remark_->setText(document.headerText(u"remark"_s));
    // The stored gathering and change are kept so headerValues reports them, until checkBeforeSave
    // resets them before a save.
    tender_ = {headerMoney(h, u"gathering"_s), headerMoney(h, u"change"_s)};
    payment_->show(h);
}

QVariantMap Tfrm_saleedit::headerValues() const
{
    // The payment type is always the sale receipt, the operator and time are stamped on every
    // call, and an invoice amount that does not parse is stored as zero.
    QVariantMap h{{u"saletype"_s, type_->currentText().trimmed()},
                  {u"clientname"_s, client_->currentText().trimmed()},
                  {u"workername"_s, clerk_->currentText().trimmed()},
                  {u"saledate"_s, date_->date().toString(u"yyyy-MM-dd"_s)},
                  {u"paymenttype"_s, u"销售收款"_s},
                  {u"invoicetype"_s, invoiceType_->value()},
                  {u"invoicevalue"_s,
                   QVariant::fromValue(Money::parse(invoiceValue_->text().trimmed()).value_or(Money()))},
                  {u"remark"_s, remark_->text()},
                  {u"gathering"_s, QVariant::fromValue(tender_.gathering)},
                  {u"change"_s, QVariant::fromValue(tender_.change)},
                  {u"operate"_s, CurrentOperator::name()},
                  {u"operatedate"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
    payment_->putInto(h);
    return h;
}

bool Tfrm_saleedit::requireClerk()
{
    // Every line records the clerk, so neither batch lines nor external goods can be added until
    // one is chosen.
    if (!clerk_->currentText().trimmed().isEmpty()) return true;
    context().tell(u"请先选择营业员"_s, {}, this);
    return false;
}

std::unique_ptr<StockLineDialog> Tfrm_saleedit::lineDialog(const QVariantMap& batch)
{
    NumberEditSetup setup;
    setup.use = NumberEditUse::Sale;
    // Whether the quantity dialog treats the line as a return comes from the type box text; the
    // sale price is editable only with the right to change it.
    setup.isReturn = type_->currentText() == kSaleReturn;
    setup.priceEditable = context().isGranted(u"p_modsaleprice_edit"_s);
    return std::make_unique<Tfrm_numberedit>(context(), batch, setup, this);
}

std::optional<DocumentLine> Tfrm_saleedit::lineOf(const QVariantMap& batch)
{
    // An empty row (no batch chosen) or a missing clerk gives no line, and the dialog is never
    // opened.
    if (batch.isEmpty() || !requireClerk()) return std::nullopt;
    const std::unique_ptr<StockLineDialog> dialog = lineDialog(batch);
    // Cancelling the dialog, or accepting it without a line, adds nothing.
    if (context().runModal(*dialog) != QDialog::Accepted || !dialog->line()) return std::nullopt;
    DocumentLine line = *dialog->line();
    // What the picker showed; settlement checks the batch again under its lock.
    const Money onHand = Money::parse(batch.value(u"库存数量"_s).toString()).value_or(Money());
    // If the shop forbids selling beyond stock, then, for example, 5 asked of a batch the picker
    // showed at 3 is refused here.
    if (!sales().stockAllows(onHand, line.number(u"salenumber"_s))) {
        context().tell(kShortStockText, u"如有问题请联系管理员"_s, this);
        return std::nullopt;
    }
    // The line carries the clerk of the moment, so lines of one sale can name different clerks.
    line.values.insert(u"workername"_s, clerk_->currentText().trimmed());
    return line;
}

bool Tfrm_saleedit::addBatch(const QVariantMap& batch)
{
    // A read-only window adds nothing.
    if (isReadOnly()) return false;
    // Any exception from the dialog or the stock check is shown to the user and counts as no line
    // added, so nothing escapes the picker's signal.
    try {
        const std::optional<DocumentLine> line = lineOf(batch);
        // addLine gives a negative index when the line is not taken.
        return line && addLine(*line) >= 0;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

std::optional<DocumentLine> Tfrm_saleedit::newLine()
{
    // The line command takes the picker's current row, along the same path as choosing it in the
    // picker.
    return lineOf(picker_->currentValues());
}

bool Tfrm_saleedit::addExternalGoods()
{
    if (isReadOnly() || !requireClerk()) return false;
    const auto external = askExternalGoodsLine(context(), u"p_sale_edit"_s, Money::fromInt(1), this);
    if (!external) return false;
    const ExternalGoods& g = external->goods;
    DocumentLine line;
    // The empty stockid and the external storage mark the line as drawn from no batch, and the
    // posting issues stock only for lines drawn from a batch.
    line.values = {{u"goodsid"_s, external->goodsId},
                   {u"goodsname"_s, g.name},
                   {u"spec"_s, g.spec},
                   {u"unit"_s, g.unit},
                   {u"code"_s, g.code},
                   {u"brand"_s, g.brand},
                   {u"producingarea"_s, g.area},
                   {u"storage"_s, kExternalStorage},
                   {u"stockid"_s, QString()},
                   {u"workername"_s, clerk_->currentText().trimmed()}};
    line.setNumber(u"saleprice"_s, g.chargedPrice);
    line.setNumber(u"salenumber"_s, g.quantity);
    line.setNumber(u"goodssum"_s, g.amount);
    line.setNumber(u"curcost"_s, g.cost);
    return addLine(line) >= 0;
}

void Tfrm_saleedit::chooseClient()
{
    // A cancelled choice leaves the customer box as it was.
    if (const auto row = PickerDialog::chooseOne(context(), clientPicker(), this))
        client_->setCurrentText(row->value(u"客户名称"_s).toString());
}

void Tfrm_saleedit::rememberClerk(bool ticked)
{
    // Unticking does nothing, and the remembered clerk stays in the ini file.
    if (!ticked) return;
    const QString clerk = clerk_->currentText().trimmed();
    // With no clerk the box is unticked again, so it does not appear to have remembered one.
    if (clerk.isEmpty()) {
        context().tell(u"请选择营业员！"_s, {}, this);
        clerkDefault_->setChecked(false);
        return;
    }
    ClIni ini = ClIni::load(context().db->programDir());
    QString error;
    // The failure message appears only when an error text came back from saving.
    if (!ini.remember(ClIni::Remembered::SalesPerson, clerk, true) || !ini.save(&error))
        if (!error.isEmpty()) context().tell(u"保存默认营业员失败"_s, error, this);
}

bool Tfrm_saleedit::checkBeforeSave(SaveKind kind)
{
    // The header is checked before any dialog opens, so a refused header never asks for cash.
    const QString refusal = SaleService::headerRefusal(headerValues());
    if (!refusal.isEmpty()) {
        context().tell(refusal, {}, this);
        return false;
    }
    // What was tendered at a settlement that then failed is not kept.
    tender_ = {};
    // Only a settlement asks for cash, with the paid amount as what is due; cancelling the payment
    // dialog cancels the save.
    if (kind == SaveKind::Post) {
        Tfrm_numberedit_pay pay(context(), payment_->paid(), this);
        if (context().runModal(pay) != QDialog::Accepted) return false;
        tender_ = pay.tender();
    }
    // The customer is added by the save itself, in its unit of work.
    const QString client = client_->currentText().trimmed();
    // The question is asked only for a customer the service does not find. Answering no still
    // saves, but the customer is not added.
    addCounterpartyWithSave(!sales().clientExists(client) &&
                            (context().ask(u"系统中没有此客户,是否添加此客户？"_s, this)));
    return true;
}

void Tfrm_saleedit::saved(const SavedDocument& saved, SaveKind kind)
{
    // A new customer is reported after any save, because it was added in that save's unit of work.
    if (saved.counterpartyAdded) context().tell(u"保存成功!"_s, u"详细资料请在客户资料中完善!"_s, this);
    // A temporary save ends here, and the window closes through its declaration.
    if (kind != SaveKind::Post) return;
    // Stock has moved and the journal holds the payment: only now is success reported.
    if (context().ask(u"结算成功！是否要打印？"_s, this)) printSale(u"sale.frf"_s);
    // The picker is searched again so it shows stock after this issue, then the window closes.
    picker_->search();
    accept();
}

void Tfrm_saleedit::printSale(const QString& templateFile)
{
    // Printing needs its own right, and both print buttons check it.
    if (!context().isGranted(u"p_PrintSale_edit"_s)) {
        context().tell(u"对不起,您没权限打印销售单!请与系统管理员联系!"_s, {}, this);
        return;
    }
    const Document document = currentDocument();
    // A sale with no lines prints nothing, and no message is shown.
    if (document.lines.isEmpty()) return;
    try {
        // The 序号 column is given no field name; fact carries the paid amount, and sm describes the
        // rest as customer debt or as a discount.
        printDocument(context(), templateFile,
                      {{u"序号"_s, {}},
                       {u"货品名称"_s, u"goodsname"_s},
                       {u"规格型号"_s, u"spec"_s},
                       {u"单位"_s, u"unit"_s},
                       {u"单价"_s, u"saleprice"_s},
                       {u"数量"_s, u"salenumber"_s},
                       {u"金额"_s, u"goodssum"_s}},
                      SaleService::lineColumns(), document.lines,
                      {{u"saleorder"_s, document.number},
                       {u"clientname"_s, client_->currentText().trimmed()},
                       {u"saletype"_s, type_->currentText()},
                       {u"worker"_s, clerk_->currentText()},
                       {u"saledate"_s, date_->date().toString(u"yyyy-MM-dd"_s)},
                       {u"fact"_s, payment_->paid().toString(2)},
                       {u"sm"_s, payment_->restText(u"客户欠款:"_s, u"优惠客户:"_s)}},
                      this);
    } catch (...) {
        // Any printing failure is shown to the user rather than passed on.
        tellCurrentFailure();
    }
}

} // namespace cl
