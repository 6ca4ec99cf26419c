/*
 * A purchase document editor built on DocumentWindow with a PurchaseService behind it. showHeader
 * and headerValues move the header between the document and the widgets. Lines arrive from the
 * goods picker through a line dialog, from the new-goods dialog, or as copies of a past document,
 * and the payment fields follow the lines model and its goodssum total. Before a save,
 * checkBeforeSave refuses a bad header, asks for confirmations and decides whether the save also
 * adds the supplier; saved reports the outcome, and verify mode locks all editing.
 */
#include "main/core/purchases/tfrm_stockreceiveedit.h"

#include "main/core/framework/editor/document_lines_model.h"
#include "main/core/framework/editor/document_print.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/editor/number_field.h"
#include "main/core/framework/editor/payment_fields.h"
#include "main/core/framework/picker/lookup_combo_box.h"
#include "main/core/framework/picker/picker_catalogue.h"
#include "main/core/framework/picker/picker_dialog.h"
#include "main/core/framework/picker/picker_widget.h"
#include "main/core/purchases/purchase_service.h"
#include "main/core/purchases/tfrm_historystockreceiveorder.h"
#include "main/core/purchases/tfrm_stockaddgoodsedit.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "main/core/stock/tfrm_numberedit.h"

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

Tfrm_stockreceiveedit::Tfrm_stockreceiveedit(FormContext context, QWidget* parent)
    : DocumentWindow(context,
                     DocumentDeclaration{}
                         .caption(u"采购编辑"_s)
                         .lines(PurchaseService::lineColumns())
                         .countUnder(u"goodsname"_s)
                         .sumUnder({u"number"_s, u"goodssum"_s})
                         .save(u"保存单据(F2)"_s)
                         .posting(u"保存且审核(F4)"_s),
                     std::make_unique<PurchaseService>(*context.db, *context.catalog), parent)
    , picker_(new PickerWidget(context, goodsPicker()))
    , number_(namedLineEdit(u"edt_order"_s))
    , supplier_(editableCombo(u"cbb_provide"_s, purchases().supplierNames()))
    , buyer_(editableCombo(u"cbb_buyer"_s, purchases().buyerNames()))
    , date_(new QDateEdit(QDate::currentDate()))
    , type_(editableCombo(u"cbb_stocktype"_s, {kPurchaseReceipt, kPurchaseReturn}))
    , invoiceType_(new LookupComboBox(*context.db, LookupKind::InvoiceType))
    , invoiceValue_(namedLineEdit(u"edt_invoicevalue"_s))
    , remark_(namedLineEdit(u"edt_remark"_s))
    , payment_(new PaymentFields(
          {u"我方欠款"_s, u"对方优惠"_s, u"我方欠款"_s, u"优惠我方"_s},
          [this] { return PurchaseService::lineColumns().total(linesModel()->lines(), u"goodssum"_s); },
          context, this))
    , history_(new QPushButton(u"引用历史采购单"_s))
    , print_(new QPushButton(u"采购单打印"_s))
    , newGoods_(new QPushButton(u"新增货品并录入采购"_s))
{
    number_->setReadOnly(true);
    makeNumberField(invoiceValue_, 2, NumberSign::Signed, context);
    date_->setObjectName(u"dtp_receivedate"_s);
    date_->setDisplayFormat(u"yyyy-MM-dd"_s);
    date_->setCalendarPopup(true);
    invoiceType_->setObjectName(u"cbb_invoicetype"_s);
    history_->setObjectName(u"btn_history"_s);
    print_->setObjectName(u"btn_print"_s);
    newGoods_->setObjectName(u"btn_newgoods"_s);
    // Print is placed just before the base row's close button.
    buttonRow()->insertWidget(buttonRow()->indexOf(closeButton()), print_);

    auto* grid = new QGridLayout;
    FieldGrid fields(grid);
    fields.add(u"单号"_s, number_);
    QPushButton* pickSupplier = fieldButton(u"---"_s, u"btn_provide"_s, u"选择供应商"_s);
    fields.add(u"供应商:"_s, supplier_, withButtons(supplier_, {pickSupplier}), true);
    fields.add(u"采购员："_s, buyer_, nullptr, true);
    fields.add(u"采购日期："_s, date_, nullptr, true);
    fields.add(u"类型："_s, type_, nullptr, true);
    fields.add(u"发票类型："_s, invoiceType_);
    fields.add(u"发票额："_s, invoiceValue_);
    fields.add(u"应付："_s, payment_->dueBox());
    fields.add(u"实付(F5)："_s, payment_->paidBox());
    fields.add(u"未付："_s, payment_->restBox());
    fields.addWide(u"备注："_s, remark_);
    auto* choices = new QHBoxLayout;
    choices->addWidget(payment_->oweChoice());
    choices->addWidget(payment_->waiveChoice());
    choices->addStretch();
    choices->addWidget(newGoods_);
    choices->addWidget(history_);
    auto* page = new QVBoxLayout(headerPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(grid);
    page->addLayout(choices);
    page->addWidget(new QLabel(u"提示：1、红色为必填项 2、采购退货时实付为负数。"_s));

    // Starts with no invoice type chosen, so an untouched box saves an empty value.
    invoiceType_->reload();
    invoiceType_->setCurrentIndex(-1);
    setPicker(picker_, picker_->searchBox());
    connect(picker_, &PickerWidget::chosen, this, [this](const QVariantMap& row) { addGoods(row); });
    connect(pickSupplier, &QPushButton::clicked, this, &Tfrm_stockreceiveedit::chooseSupplier);
    connect(history_, &QPushButton::clicked, this, &Tfrm_stockreceiveedit::chooseHistory);
    connect(print_, &QPushButton::clicked, this, &Tfrm_stockreceiveedit::printDocument);
    connect(newGoods_, &QPushButton::clicked, this, [this] { addNewGoods(); });
    payment_->follow(linesModel());
}

PurchaseService& Tfrm_stockreceiveedit::purchases() const
{
    // The constructor hands DocumentWindow a PurchaseService, which is what makes this cast hold.
    return static_cast<PurchaseService&>(service());
}

void Tfrm_stockreceiveedit::openNewOfType(const QString& type)
{
    Document blank;
    // A new document starts with the given type, the 普通供应商 supplier and the purchase payment type.
    blank.header = {
        {u"stocktype"_s, type}, {u"provide"_s, u"普通供应商"_s}, {u"paymenttype"_s, u"采购付款"_s}};
    openNew(blank);
}

void Tfrm_stockreceiveedit::enterVerifyMode()
{
    headerPanel()->setEnabled(false);
    picker_->setEnabled(false);
    addLineButton()->setEnabled(false);
    removeLineButton()->setEnabled(false);
    saveButton()->setEnabled(false);
    linesModel()->setReadOnly(true);
}

void Tfrm_stockreceiveedit::showHeader(const Document& document)
{
    const QVariantMap& h = document.header;
    // A new document has no number yet, so placeholder text is shown instead.
    number_->setText(document.isNew() ? u"单号自动生成"_s : document.number);
    supplier_->setCurrentText(document.headerText(u"provide"_s));
    buyer_->setCurrentText(document.headerText(u"buyer"_s));
    type_->setCurrentText(document.headerText(u"stocktype"_s));
    // Only the first 10 characters are parsed, so a stored date with a time part still reads; an
    // empty or unparsable date falls back to today.
    const QDate date = QDate::fromString(document.headerText(u"receivedate"_s).left(10), u"yyyy-MM-dd"_s);
    date_->setDate(date.isValid() ? date : QDate::currentDate());
    invoiceType_->setValue(document.headerText(u"invoicetype"_s));
    const Money invoice = headerMoney(h, u"invoicevalue"_s);
    // A zero invoice value shows as an empty box rather than 0.00.
    invoiceValue_->setText(invoice.isZero() ? QString() : invoice.toString(2));
    remark_->setText(document.headerText(u"remark"_s));
    // Keeps the stored operator for display, while headerValues stamps the current operator.
    operatorName_ = document.headerText(u"operate"_s);
    payment_->show(h);
    print_->setEnabled(!document.isNew());
}

QVariantMap Tfrm_stockreceiveedit::headerValues() const
{
    // Each call stamps the current operator and time, checks before a save included; an invoice
    // value that does not parse becomes zero.
    QVariantMap h{{u"stocktype"_s, type_->currentText().trimmed()},
                  {u"provide"_s, supplier_->currentText().trimmed()},
                  {u"buyer"_s, buyer_->currentText().trimmed()},
                  {u"receivedate"_s, date_->date().toString(u"yyyy-MM-dd"_s)},
                  {u"paymenttype"_s, u"采购付款"_s},
                  {u"invoicetype"_s, invoiceType_->value()},
                  {u"invoicevalue"_s,
                   QVariant::fromValue(Money::parse(invoiceValue_->text().trimmed()).value_or(Money()))},
                  {u"remark"_s, remark_->text()},
                  {u"operate"_s, CurrentOperator::name()},
                  {u"operatedate"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)}};
    payment_->putInto(h);
    return h;
}

std::unique_ptr<StockLineDialog> Tfrm_stockreceiveedit::lineDialog(const QVariantMap& goods)
{
    NumberEditSetup setup;
    setup.use = NumberEditUse::Purchase;
    // Return mode comes from the type box as the dialog opens; changing the type later leaves
    // lines already added as they were.
    setup.isReturn = type_->currentText() == kPurchaseReturn;
    const QString goodsId = goods.value(u"goodsid"_s).toString();
    setup.defaultStorage = purchases().defaultStorage(goodsId);
    // A storage chosen in the dialog can be kept as the goods' new default, which
    // setDefaultStorage guards with the purchase edit right.
    setup.rememberStorage = [this, goodsId](const QString& storage) {
        purchases().setDefaultStorage(goodsId, storage);
    };
    return std::make_unique<Tfrm_numberedit>(context(), goods, setup, this);
}

bool Tfrm_stockreceiveedit::addGoods(const QVariantMap& goods)
{
    // Gives false for a read-only document or an empty picker row; true only when addLine gives a
    // non-negative index.
    if (isReadOnly() || goods.isEmpty()) return false;
    try {
        const std::unique_ptr<StockLineDialog> dialog = lineDialog(goods);
        if (context().runModal(*dialog) != QDialog::Accepted || !dialog->line()) return false;
        return addLine(*dialog->line()) >= 0;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

std::optional<DocumentLine> Tfrm_stockreceiveedit::newLine()
{
    const QVariantMap goods = picker_->currentValues();
    if (goods.isEmpty()) return std::nullopt;
    // Unlike addGoods, nothing is caught here, so failures reach the caller.
    const std::unique_ptr<StockLineDialog> dialog = lineDialog(goods);
    if (context().runModal(*dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->line();
}

bool Tfrm_stockreceiveedit::addNewGoods()
{
    if (isReadOnly()) return false;
    const auto tell = [this](const QString& headline, const QString& detail = {}) {
        context().tell(headline, detail, this);
    };
    // The goods edit right is checked before the dialog opens and is passed again to resolve.
    if (!context().isGranted(u"p_goods_edit"_s)) {
        tell(u"对不起,您没权限查看!请与系统管理员联系!"_s);
        return false;
    }
    try {
        Tfrm_stockaddgoodsedit dialog(context(), this);
        if (context().runModal(dialog) != QDialog::Accepted) return false;
        const ExternalGoods& g = dialog.entered();
        ExternalGoodsRow row;
        try {
            row = ExternalGoodsService(*context().db, *context().catalog).resolve(g, u"p_goods_edit"_s);
        } catch (const DbError&) {
            tell(u"您所添加的外部货品出错!数据录入失败!"_s, describeCurrentFailure().headline);
            return false;
        }
        if (row.created) tell(u"您所添加的外部货品在货品资料中没有,程序已自动添加,请稍后完善资料!"_s);
        DocumentLine line;
        line.values = {{u"goodsid"_s, row.goodsId},  {u"goodsname"_s, g.name},
                       {u"spec"_s, g.spec},          {u"unit"_s, g.unit},
                       {u"code"_s, g.code},          {u"brand"_s, g.brand},
                       {u"producingarea"_s, g.area}, {u"storage"_s, dialog.storage()}};
        // Price, quantity and amount come from the dialog's entered values as they are, without
        // recomputing here.
        line.setNumber(u"buyprice"_s, g.chargedPrice);
        line.setNumber(u"number"_s, g.quantity);
        line.setNumber(u"goodssum"_s, g.amount);
        return addLine(line) >= 0;
    } catch (...) {
        tellCurrentFailure();
        return false;
    }
}

void Tfrm_stockreceiveedit::copyFrom(const QString& documentId)
{
    // Copies are shaped for the type currently selected, so a receipt copied while the type reads
    // return has its quantities negated; payment totals are refreshed once, after all lines are
    // added.
    for (const DocumentLine& line : purchases().copiedLines(documentId, type_->currentText().trimmed()))
        addLine(line);
    payment_->update();
}

void Tfrm_stockreceiveedit::chooseSupplier()
{
    // The picker row may carry either column name; 供应商名称 is preferred, with name as the fallback.
    if (const auto row = PickerDialog::chooseOne(context(), supplierPicker(), this))
        supplier_->setCurrentText(row->value(u"供应商名称"_s, row->value(u"name"_s)).toString());
}

void Tfrm_stockreceiveedit::chooseHistory()
{
    try {
        Tfrm_historystockreceiveorder history(context(), this);
        // A cancelled dialog or an empty choice changes nothing.
        if (context().runModal(history) != QDialog::Accepted || history.chosenId().isEmpty()) return;
        copyFrom(history.chosenId());
    } catch (...) {
        tellCurrentFailure();
    }
}

bool Tfrm_stockreceiveedit::checkBeforeSave(SaveKind kind)
{
    const auto ask = [this](const QString& question) { return context().ask(question, this); };
    // Checks the widgets' current values rather than the stored document.
    const QString refusal = PurchaseService::headerRefusal(headerValues());
    if (!refusal.isEmpty()) {
        context().tell(refusal, {}, this);
        return false;
    }
    if (kind == SaveKind::Post && !ask(u"确定要审核结算吗？"_s)) return false;
    // A zero payment needs a confirmation for drafts as well as postings.
    if (payment_->paid().isZero() && !ask(u"实付为0元！确定要保存单据吗？"_s)) return false;
    const QString supplier = supplier_->currentText().trimmed();
    // The supplier is added by the save itself, in its unit of work.
    addCounterpartyWithSave(!purchases().supplierExists(supplier) &&
                            ask(u"系统中没有此供应商,是否添加此客户？"_s));
    return true;
}

void Tfrm_stockreceiveedit::saved(const SavedDocument& saved, SaveKind kind)
{
    print_->setEnabled(true);
    if (saved.counterpartyAdded) context().tell(u"保存成功!"_s, u"详细资料请在客户资料中完善!"_s, this);
    // Nothing more is reported for a draft save.
    if (kind != SaveKind::Post) return;
    // Stock has moved and the journal holds the payment: only now is success reported.
    context().tell(u"此单已审核成功！"_s, {}, this);
}

void Tfrm_stockreceiveedit::printDocument()
{
    if (!context().isGranted(u"p_PrintStockreceive_edit"_s)) {
        context().tell(u"对不起,您没权限打印采购单!请与系统管理员联系!"_s, {}, this);
        return;
    }
    const Document document = currentDocument();
    // A document without lines is silently not printed.
    if (document.lines.isEmpty()) return;
    try {
        // The pairs map report field names to line columns, and the header values come from the
        // widgets, so the printout shows what the editor currently holds.
        cl::printDocument(context(), u"stockreceive.frf"_s,
                          {{u"货品名称"_s, u"goodsname"_s},
                           {u"货品编号"_s, u"code"_s},
                           {u"规格"_s, u"spec"_s},
                           {u"单位"_s, u"unit"_s},
                           {u"品牌"_s, u"brand"_s},
                           {u"产地"_s, u"producingarea"_s},
                           {u"进价"_s, u"buyprice"_s},
                           {u"数量"_s, u"number"_s},
                           {u"金额"_s, u"goodssum"_s},
                           {u"货位"_s, u"storage"_s}},
                          PurchaseService::lineColumns(), document.lines,
                          {{u"providename"_s, supplier_->currentText().trimmed()},
                           {u"stockorder"_s, document.number},
                           {u"stocktype"_s, type_->currentText()},
                           {u"buyer"_s, buyer_->currentText()},
                           {u"receivedate_"_s, date_->date().toString(u"yyyy-MM-dd"_s)},
                           {u"fact"_s, payment_->paid().toString(2)},
                           {u"sm"_s, payment_->restText(u"我方欠款:"_s, u"对方优惠:"_s)}},
                          this);
    } catch (...) {
        tellCurrentFailure();
    }
}

} // namespace cl
