/*
 * Edits one vehicle archive record together with its owner's contact details, saved as one pair.
 * The constructor builds the fields and fills the lookup drop-downs. It then either prefills a new
 * vehicle's plate with the "carprefix" default or loads the stored vehicle and the live customer
 * whose name the vehicle carries. `ownerId_` records whether the owner section shows an existing
 * live customer (its id) or a new one (empty), and `takeOwnerName` keeps it in step whenever the
 * name changes. `save` gathers `vehicle()` and `owner()` for `VehicleService`; a `Restorable`
 * answer leads to restoring a voided vehicle with the same plate.
 */
#include "main/core/customers/tfrm_cararchiveedit.h"

#include "main/core/customers/tfrm_clientview.h"
#include "main/core/customers/vehicle_service.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/picker/car_pickers.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/services/default_values.h"
#include "main/core/services/failure_text.h"
#include "main/core/settings/lookup_editing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

// Fills every list before showing any record, then shows either a blank vehicle or the stored one
// with its owner.
Tfrm_cararchiveedit::Tfrm_cararchiveedit(FormContext context, const QString& vehicleId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , carcode_(namedLineEdit(u"edt_carcode"_s))
    , filesNumber_(namedLineEdit(u"edt_filesnumber"_s))
    , brand_(new FreshLookupComboBox(*this->context().db, LookupKind::CarBrand))
    , type_(new FreshComboBox)
    , color_(new LookupComboBox(*this->context().db, LookupKind::CarColor))
    , insurer_(new FreshLookupComboBox(*this->context().db, LookupKind::InsuranceCompany))
    , insuranceOrder_(namedLineEdit(u"edt_insuranceorder"_s))
    , buyDate_(optionalDateEdit(u"dtp_buycardate"_s))
    , keepDate_(optionalDateEdit(u"dtp_keepdate"_s))
    , engineCode_(namedLineEdit(u"edt_enginecode"_s))
    , gearboxCode_(namedLineEdit(u"edt_gearboxcode"_s))
    , chassisCode_(namedLineEdit(u"edt_chassiscode"_s))
    , company_(namedLineEdit(u"edt_sscompany"_s))
    , ownerName_(namedLineEdit(u"edt_clientname"_s))
    , cellphone_(namedLineEdit(u"edt_cellphone"_s))
    , tel_(namedLineEdit(u"edt_tel"_s))
    , idCard_(namedLineEdit(u"edt_idcard"_s))
    , birthday_(optionalDateEdit(u"dtp_birthday"_s))
    , address_(namedLineEdit(u"edt_address"_s))
{
    setWindowTitle(u"车辆信息编辑"_s);
    brand_->setObjectName(u"cbb_carbrand"_s);
    type_->setObjectName(u"cbb_cartype"_s);
    // Screen readers do not take a drop-down's name from its label.
    type_->setAccessibleName(u"汽车类型"_s);
    buyDate_->setAccessibleName(u"购车日期"_s);
    keepDate_->setAccessibleName(u"保养日期"_s);
    birthday_->setAccessibleName(u"生日"_s);
    color_->setObjectName(u"cbb_carcolor"_s);
    insurer_->setObjectName(u"cbb_insurancecompany"_s);
    // Editable, so a value that is not yet in a list can still be typed.
    for (QComboBox* box : {static_cast<QComboBox*>(brand_), type_, static_cast<QComboBox*>(color_),
                           static_cast<QComboBox*>(insurer_)})
        box->setEditable(true);
    // One handler for all three refreshing boxes: whatever failure is being handled becomes the
    // headline and detail the user is shown.
    const auto readFailed = [this] {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    };
    // These casts hold only because the initializer list above created `FreshLookupComboBox` and
    // `FreshComboBox` objects. The members are declared as their base types, so changing what is
    // created there breaks these lines.
    static_cast<FreshLookupComboBox*>(brand_)->onReadFailure = readFailed;
    static_cast<FreshLookupComboBox*>(insurer_)->onReadFailure = readFailed;
    auto* types = static_cast<FreshComboBox*>(type_);
    // The type list is not a lookup kind, so the box is told to refill through `reloadTypes`.
    types->reload = [this] { reloadTypes(); };
    types->onReadFailure = readFailed;

    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(buildFields());
    // Leaving the name field reads the database, so a failure is turned into a message instead of
    // leaving the slot as an exception.
    connect(ownerName_, &QLineEdit::editingFinished, this,
            [this] { runSafely([this] { takeOwnerName(); }); });

    // All lists are filled first, so the record shown next is set into populated boxes.
    brand_->reload();
    color_->reload();
    insurer_->reload();
    reloadTypes();
    VehicleService service(*this->context().db, *this->context().catalog);
    // A new vehicle gets only the plate prefix. The owner section stays empty and `ownerId_` stays
    // empty, so `owner()` describes a new customer.
    if (vehicleId.isEmpty()) {
        loaded_.carcode = DefaultValues(*this->context().db, *this->context().catalog)
                              .read()
                              .value(u"carprefix"_s)
                              .toString();
        showVehicle(loaded_);
        return;
    }
    const std::optional<Vehicle> found = service.load(vehicleId);
    // A stale id throws here, so no editor opens over a vehicle that is gone.
    if (!found) throw std::runtime_error("该车辆已不存在");
    loaded_ = *found;
    showVehicle(loaded_);
    // If no live customer has the stored name, the section shows a blank customer carrying just
    // that name. For example, owner "张三" with no live 张三 shows only the name, and `ownerId_` stays
    // empty.
    const std::optional<Client> owner = service.ownerNamed(loaded_.ownerName);
    Client shown = owner.value_or(Client{});
    shown.name = loaded_.ownerName;
    showOwner(shown);
    ownerId_ = owner ? owner->id : QString();
}

// Builds two group boxes, vehicle then owner, in one column. The lookup buttons are wired at the
// end, once every widget exists.
QWidget* Tfrm_cararchiveedit::buildFields()
{
    auto* panel = new QWidget;
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* vehicleBox = new QGroupBox(u"车辆信息"_s);
    auto* vehicleGrid = new QGridLayout(vehicleBox);
    FieldGrid vehicleFields(vehicleGrid);
    vehicleFields.add(u"车牌号码:"_s, carcode_, nullptr, true);
    vehicleFields.add(u"档案编号:"_s, filesNumber_);
    QPushButton* findBrand = fieldButton(u"---"_s, u"btn_findbrand"_s, u"查询汽车品牌"_s);
    QPushButton* editBrands = fieldButton(u"…"_s, u"btn_editbrands"_s, u"编辑汽车品牌"_s);
    vehicleFields.add(u"汽车品牌:"_s, brand_, withButtons(brand_, {findBrand, editBrands}), true);
    QPushButton* findType = fieldButton(u"---"_s, u"btn_findtype"_s, u"查询汽车类型"_s);
    vehicleFields.add(u"汽车类型:"_s, type_, withButtons(type_, {findType}), true);
    QPushButton* editColors = fieldButton(u"…"_s, u"btn_editcolors"_s, u"编辑汽车颜色"_s);
    vehicleFields.add(u"汽车颜色:"_s, color_, withButtons(color_, {editColors}));
    QPushButton* editInsurers = fieldButton(u"…"_s, u"btn_editinsurers"_s, u"编辑保险公司"_s);
    vehicleFields.add(u"保险公司:"_s, insurer_, withButtons(insurer_, {editInsurers}));
    vehicleFields.add(u"保险单号:"_s, insuranceOrder_);
    vehicleFields.add(u"购车日期:"_s, buyDate_);
    vehicleFields.add(u"保养日期:"_s, keepDate_);
    vehicleFields.add(u"发动机号:"_s, engineCode_);
    vehicleFields.add(u"变速箱号:"_s, gearboxCode_);
    vehicleFields.add(u"底 盘 号:"_s, chassisCode_);
    vehicleFields.add(u"所属公司:"_s, company_);
    vehicleGrid->setColumnStretch(1, 1);
    // Columns 1 and 3 of each grid take the extra width; the other columns keep their natural
    // size.
    vehicleGrid->setColumnStretch(3, 1);
    rows->addWidget(vehicleBox);

    auto* ownerBox = new QGroupBox(u"客户信息"_s);
    auto* ownerGrid = new QGridLayout(ownerBox);
    FieldGrid ownerFields(ownerGrid);
    QPushButton* findOwner = fieldButton(u"---"_s, u"btn_findclient"_s, u"查询客户"_s);
    ownerFields.add(u"客户名称:"_s, ownerName_, withButtons(ownerName_, {findOwner}), true);
    ownerFields.add(u"手    机:"_s, cellphone_);
    ownerFields.add(u"电    话:"_s, tel_);
    ownerFields.add(u"证 件 号:"_s, idCard_);
    ownerFields.add(u"生    日:"_s, birthday_);
    ownerFields.add(u"地    址:"_s, address_);
    ownerGrid->setColumnStretch(1, 1);
    ownerGrid->setColumnStretch(3, 1);
    rows->addWidget(ownerBox);
    rows->addStretch(1);

    // The pickers read the database and open windows, so their failures are shown through
    // `runSafely`.
    connect(findBrand, &QPushButton::clicked, this, [this] { runSafely([this] { pickBrand(); }); });
    connect(findType, &QPushButton::clicked, this, [this] { runSafely([this] { pickType(); }); });
    connect(findOwner, &QPushButton::clicked, this, [this] { runSafely([this] { pickOwner(); }); });
    connect(editBrands, &QPushButton::clicked, this,
            [this] { editLookupValues(context(), LookupKind::CarBrand, brand_, this); });
    connect(editColors, &QPushButton::clicked, this,
            [this] { editLookupValues(context(), LookupKind::CarColor, color_, this); });
    connect(editInsurers, &QPushButton::clicked, this,
            [this] { editLookupValues(context(), LookupKind::InsuranceCompany, insurer_, this); });
    return panel;
}

// Keeps the text shown across `clear()`, which would otherwise drop it. Because the box is
// editable, a type no longer in the list, such as "轿车", still stays as the edit text.
void Tfrm_cararchiveedit::reloadTypes()
{
    const QString shown = type_->currentText();
    const QStringList names = carTypeNames(*context().db);
    type_->clear();
    type_->addItems(names);
    type_->setCurrentText(shown);
}

// Fills only the vehicle section; the owner name and details are filled by `showOwner`.
void Tfrm_cararchiveedit::showVehicle(const Vehicle& v)
{
    carcode_->setText(v.carcode);
    filesNumber_->setText(v.filesNumber);
    brand_->setValue(v.carbrand);
    type_->setCurrentText(v.cartype);
    color_->setValue(v.carcolor);
    insurer_->setValue(v.insuranceCompany);
    insuranceOrder_->setText(v.insuranceOrder);
    showOptionalDate(buyDate_, v.buyDate);
    showOptionalDate(keepDate_, v.keepDate);
    engineCode_->setText(v.engineCode);
    gearboxCode_->setText(v.gearboxCode);
    chassisCode_->setText(v.chassisCode);
    company_->setText(v.company);
}

void Tfrm_cararchiveedit::showOwner(const Client& c)
{
    ownerName_->setText(c.name);
    cellphone_->setText(c.cellphone);
    tel_->setText(c.tel);
    idCard_->setText(c.idCard);
    showOptionalDate(birthday_, c.birthday);
    address_->setText(c.address);
}

// Writes the trimmed name back, so the field shows exactly the name that was looked up.
void Tfrm_cararchiveedit::takeOwnerName()
{
    const QString name = ownerName_->text().trimmed();
    ownerName_->setText(name);
    const std::optional<Client> live = VehicleService(*context().db, *context().catalog).ownerNamed(name);
    // A live customer of this name replaces everything in the owner section and becomes the owner
    // by id.
    if (live) {
        showOwner(*live);
        ownerId_ = live->id;
    } else if (!ownerId_.isEmpty()) {
        // Another name than the customer shown: a new customer, whose fields start empty.
        Client fresh;
        fresh.name = name;
        showOwner(fresh);
        ownerId_.clear();
    }
}

// Opens the customer list as a modal selector. An empty chosen name means nothing was picked.
void Tfrm_cararchiveedit::pickOwner()
{
    Tfrm_clientview list(context(), Tfrm_clientview::Purpose::Select, this);
    context().runModal(list);
    if (list.chosenName().isEmpty()) return;
    ownerName_->setText(list.chosenName());
    // The picked name goes through the same rules as a typed one.
    takeOwnerName();
    ownerName_->setFocus();
}

void Tfrm_cararchiveedit::pickBrand()
{
    if (const std::optional<QString> brand = chooseCarBrand(context(), this)) brand_->setValue(*brand);
}

void Tfrm_cararchiveedit::pickType()
{
    if (const std::optional<QString> type = chooseCarType(context(), this)) type_->setCurrentText(*type);
}

// Starts from `loaded_`, so values this window does not show carry over unchanged.
Vehicle Tfrm_cararchiveedit::vehicle() const
{
    Vehicle v = loaded_;
    v.carcode = carcode_->text();
    v.filesNumber = filesNumber_->text();
    v.carbrand = brand_->value();
    v.cartype = type_->currentText();
    v.carcolor = color_->value();
    v.insuranceCompany = insurer_->value();
    v.insuranceOrder = insuranceOrder_->text();
    v.buyDate = optionalDate(buyDate_);
    v.keepDate = optionalDate(keepDate_);
    v.engineCode = engineCode_->text();
    v.gearboxCode = gearboxCode_->text();
    v.chassisCode = chassisCode_->text();
    v.company = company_->text();
    // Trimmed the same way as in `owner()` and `takeOwnerName`, so the vehicle's owner name and
    // the customer's name agree.
    v.ownerName = ownerName_->text().trimmed();
    return v;
}

// Only the fields on this form are set; every other `Client` value reaches the service as the
// default. An empty id marks a new customer.
Client Tfrm_cararchiveedit::owner() const
{
    Client c;
    c.id = ownerId_;
    c.name = ownerName_->text().trimmed();
    c.cellphone = cellphone_->text();
    c.tel = tel_->text();
    c.idCard = idCard_->text();
    c.birthday = optionalDate(birthday_);
    c.address = address_->text();
    return c;
}

void Tfrm_cararchiveedit::showEvent(QShowEvent* event)
{
    // A saved vehicle keeps its registration number: documents name it by that number.
    carcode_->setReadOnly(mode() != Mode::Add);
    EditWindow::showEvent(event);
}

// `result` starts as `Saved`, so when `runSave` succeeds without a different answer the ordinary
// success path follows. A false return leaves the window open.
bool Tfrm_cararchiveedit::save()
{
    Vehicle v = vehicle();
    VehicleService service(*context().db, *context().catalog);
    VehicleSave result = VehicleSave::Saved;
    if (!runSave(
            [&] { result = mode() == Mode::Add ? service.add(v, owner()) : service.change(v, owner()); }))
        return false;
    // A voided vehicle already holds this plate; declining leaves the window open with everything
    // typed.
    if (result == VehicleSave::Restorable) {
        if (!context().ask(u"此车辆牌号已存在！但在之前被删除,现在要还原吗？"_s, this)) return false;
        // The voided vehicle comes back as it was; what was typed here is not saved.
        bool restored = false;
        if (!runSave([&] { restored = service.restore(v.carcode); })) return false;
        // Not restored: another workstation restored it meanwhile.
        tell(restored ? u"此车辆号信息还原成功！"_s : u"此车辆号已存在！"_s);
        if (!restored) return false;
        accept();
        return true;
    }
    tell(u"保存成功！"_s);
    accept();
    return true;
}

// Catches every exception thrown by a button or field handler and shows it, so none escapes the
// slot that called it.
void Tfrm_cararchiveedit::runSafely(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    }
}

} // namespace cl
