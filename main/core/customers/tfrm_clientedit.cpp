/*
 * Edits one customer record, including a photo, and saves it through `ClientService`. The
 * constructor builds the field grid and photo panel, then shows either the stored client or a new
 * one whose sex defaults to 男. `picture_` holds the image on screen, and `pictureChanged_` says
 * whether the user supplied it. `client()` re-encodes the photo as JPEG only in that case;
 * otherwise the stored bytes pass through untouched. `save` runs the add or change inside
 * `runSave` and closes the window only on success.
 */
#include "main/core/customers/tfrm_clientedit.h"

#include "main/core/customers/client_service.h"
#include "main/core/framework/editor/editor_fields.h"
#include "main/core/framework/not_yet_built.h"
#include "main/core/framework/picker/car_pickers.h"
#include "main/core/framework/picker/fresh_combo_boxes.h"
#include "main/core/photo/jpeg_codec.h"
#include "main/core/services/failure_text.h"
#include "main/core/settings/lookup_editing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The photo label is fixed at this size and pictures are scaled to fit it, keeping their aspect
// ratio. For example, 800×600 scales by min(160/800, 200/600) = 0.2 to 160×120.
constexpr QSize kPhotoSize(160, 200);

} // namespace

Tfrm_clientedit::Tfrm_clientedit(FormContext context, const QString& clientId, QWidget* parent)
    : EditWindow(std::move(context), parent)
    , name_(namedLineEdit(u"edt_clientname"_s))
    , sex_(new QComboBox)
    , idCard_(namedLineEdit(u"edt_idcard"_s))
    , birthday_(optionalDateEdit(u"dtp_birthday"_s))
    , carcode_(namedLineEdit(u"edt_carcode"_s))
    , brand_(new FreshLookupComboBox(*this->context().db, LookupKind::CarBrand))
    , tel_(namedLineEdit(u"edt_tel"_s))
    , cellphone_(namedLineEdit(u"edt_cellphone"_s))
    , address_(namedLineEdit(u"edt_address"_s))
    , postcode_(namedLineEdit(u"edt_postcode"_s))
    , email_(namedLineEdit(u"edt_email"_s))
    , openBank_(namedLineEdit(u"edt_openbank"_s))
    , accountNumber_(namedLineEdit(u"edt_accountnumber"_s))
    , taxNumber_(namedLineEdit(u"edt_nip"_s))
    , remark_(new QPlainTextEdit)
    , photo_(new QLabel)
{
    setWindowTitle(u"客户资料编辑"_s);
    // A public member that can be replaced. `addPicture` treats an empty result or a missing
    // function as cancelled.
    askPictureFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, u"选择照片"_s, {}, u"图片 (*.jpg *.jpeg *.png *.bmp)"_s);
    };
    sex_->setObjectName(u"cbb_sex"_s);
    // Screen readers do not take a drop-down's name from its label.
    sex_->setAccessibleName(u"性别"_s);
    birthday_->setAccessibleName(u"生日"_s);
    // Item 0 is 男; `showClient` falls back to it for any stored value not in the list.
    sex_->addItems({u"男"_s, u"女"_s});
    brand_->setObjectName(u"cbb_carbrand"_s);
    brand_->setEditable(true);
    // The cast holds only because the initializer list created a `FreshLookupComboBox`.
    static_cast<FreshLookupComboBox*>(brand_)->onReadFailure = [this] {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    };
    remark_->setObjectName(u"mem_remark"_s);
    // In the remark Enter starts a new line; Tab still moves on.
    keepOwnEnter(remark_);
    remark_->setTabChangesFocus(true);
    // `client()` never reads this field, so the plate in `loaded_` is saved unchanged.
    carcode_->setReadOnly(true); // set by the vehicle editor from the last vehicle saved
    carcode_->setToolTip(u"保存车辆信息时填写"_s);

    auto* page = new QVBoxLayout(fieldPanel());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(buildFields());

    brand_->reload();
    // An existing client must still exist; a stale id throws before anything is shown.
    if (!clientId.isEmpty()) {
        const std::optional<Client> found =
            ClientService(*this->context().db, *this->context().catalog).load(clientId);
        if (!found) throw std::runtime_error("该客户已不存在");
        loaded_ = *found;
    } else {
        // A new client starts as 男, which `showClient` then selects.
        loaded_.sex = u"男"_s;
    }
    showClient(loaded_);
    resize(720, 460);
}

QWidget* Tfrm_clientedit::buildFields()
{
    auto* panel = new QWidget;
    auto* columns = new QHBoxLayout(panel);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    FieldGrid fields(grid);
    fields.add(u"客户名称:"_s, name_, nullptr, true);
    fields.add(u"性    别:"_s, sex_);
    fields.add(u"证 件 号:"_s, idCard_);
    fields.add(u"生    日:"_s, birthday_);
    fields.add(u"车牌号码:"_s, carcode_);
    QPushButton* findBrand = fieldButton(u"---"_s, u"btn_findbrand"_s, u"查询汽车品牌"_s);
    QPushButton* editBrands = fieldButton(u"汽车品牌"_s, u"btn_editbrands"_s, u"编辑汽车品牌"_s);
    fields.add(u"汽车品牌:"_s, brand_, withButtons(brand_, {findBrand, editBrands}));
    fields.add(u"电    话:"_s, tel_);
    fields.add(u"手    机:"_s, cellphone_);
    fields.add(u"地    址:"_s, address_);
    fields.add(u"邮    编:"_s, postcode_);
    fields.add(u"电子邮件:"_s, email_);
    fields.add(u"开 户 行:"_s, openBank_);
    fields.add(u"银行账号:"_s, accountNumber_);
    fields.add(u"税    号:"_s, taxNumber_);
    fields.addWide(u"备    注:"_s, remark_);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    columns->addLayout(grid, 1);

    auto* picture = new QVBoxLayout;
    photo_->setObjectName(u"img_photo"_s);
    photo_->setAccessibleName(u"客户照片"_s);
    photo_->setFixedSize(kPhotoSize);
    photo_->setFrameShape(QFrame::Box);
    photo_->setAlignment(Qt::AlignCenter);
    auto* add = new QPushButton(u"添加"_s);
    add->setObjectName(u"btn_addphoto"_s);
    auto* camera = new QPushButton(u"拍照"_s);
    camera->setObjectName(u"btn_camera"_s);
    markNotYetBuilt(camera); // the camera window is not provided yet
    picture->addWidget(photo_);
    picture->addWidget(add);
    picture->addWidget(camera);
    picture->addStretch(1);
    columns->addLayout(picture);

    connect(add, &QPushButton::clicked, this, &Tfrm_clientedit::addPicture);
    connect(findBrand, &QPushButton::clicked, this, &Tfrm_clientedit::chooseBrand);
    connect(editBrands, &QPushButton::clicked, this,
            [this] { editLookupValues(context(), LookupKind::CarBrand, brand_, this); });
    return panel;
}

void Tfrm_clientedit::showClient(const Client& c)
{
    name_->setText(c.name);
    // `findText` returns -1 for an empty or unknown value, and `qMax` turns that into 0. So ""
    // shows as 男, and saving writes 男.
    sex_->setCurrentIndex(qMax(0, sex_->findText(c.sex)));
    idCard_->setText(c.idCard);
    showOptionalDate(birthday_, c.birthday);
    carcode_->setText(c.carcode);
    brand_->setValue(c.carbrand);
    tel_->setText(c.tel);
    cellphone_->setText(c.cellphone);
    address_->setText(c.address);
    postcode_->setText(c.postcode);
    email_->setText(c.email);
    openBank_->setText(c.openBank);
    accountNumber_->setText(c.accountNumber);
    taxNumber_->setText(c.taxNumber);
    remark_->setPlainText(c.remark);
    // An empty photo skips decoding. A decode error is reported in the status bar, and the image
    // the decoder returns is shown (a null one as 无照片).
    const DecodedJpeg decoded = c.photo.isEmpty() ? DecodedJpeg{} : decodeJpeg(c.photo);
    if (!decoded.error.isEmpty()) statusBar()->showMessage(u"照片无法显示：%1"_s.arg(decoded.error));
    setPicture(decoded.image);
    // Showing the stored photo is not a change, so an undecodable photo still keeps its stored
    // bytes on save.
    pictureChanged_ = false;
}

void Tfrm_clientedit::setPicture(const QImage& picture)
{
    picture_ = picture;
    if (picture_.isNull()) {
        photo_->setPixmap({});
        photo_->setText(u"无照片"_s);
        return;
    }
    // Only a scaled copy is displayed; `picture_` keeps the full image for encoding.
    photo_->setPixmap(
        QPixmap::fromImage(picture_.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tfrm_clientedit::addPicture()
{
    const QString file = askPictureFile ? askPictureFile(this) : QString();
    if (file.isEmpty()) return;
    // An unreadable file leaves the current picture and `pictureChanged_` as they were.
    const QImage picture(file);
    if (picture.isNull()) return tell(u"无法读取图片文件"_s, file);
    loadPicture(picture);
}

void Tfrm_clientedit::loadPicture(const QImage& picture)
{
    setPicture(picture);
    pictureChanged_ = true;
}

// Catches everything the brand picker throws and shows it, since a thrown exception must not
// escape the button's slot.
void Tfrm_clientedit::chooseBrand()
{
    try {
        if (const std::optional<QString> brand = chooseCarBrand(context(), this)) brand_->setValue(*brand);
    } catch (...) {
        const FailureText failure = describeCurrentFailure();
        tell(failure.headline, failure.detail);
    }
}

Client Tfrm_clientedit::client() const
{
    Client c = loaded_;
    c.name = name_->text();
    c.sex = sex_->currentText();
    c.idCard = idCard_->text();
    c.birthday = optionalDate(birthday_);
    c.carbrand = brand_->value();
    c.tel = tel_->text();
    c.cellphone = cellphone_->text();
    c.address = address_->text();
    c.postcode = postcode_->text();
    c.email = email_->text();
    c.openBank = openBank_->text();
    c.accountNumber = accountNumber_->text();
    c.taxNumber = taxNumber_->text();
    c.remark = remark_->toPlainText();
    // A stored photo is kept as it is; only a new picture is encoded.
    if (pictureChanged_) c.photo = picture_.isNull() ? QByteArray() : encodeJpeg(picture_);
    return c;
}

void Tfrm_clientedit::showEvent(QShowEvent* event)
{
    if (mode() == Mode::View) setWindowTitle(u"客户资料查看"_s);
    EditWindow::showEvent(event);
}

bool Tfrm_clientedit::save()
{
    // Building the client and calling the service both happen inside `runSave`, so whatever they
    // throw is reported there and the window stays open.
    const bool saved = runSave([&] {
        Client c = client();
        ClientService service(*context().db, *context().catalog);
        mode() == Mode::Add ? service.add(c) : service.change(c);
    });
    if (!saved) return false;
    accept();
    return true;
}

} // namespace cl
