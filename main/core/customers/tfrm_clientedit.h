#pragma once

#include "main/core/customers/client.h"
#include "main/core/framework/edit_window.h"

#include <QImage>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace cl {

class LookupComboBox;

// The client editor ("客户资料编辑"; "客户资料查看" when only viewing). A refused or failed save
// is shown and the window stays open with everything typed; it closes only after the commit.
class Tfrm_clientedit : public EditWindow {
    Q_OBJECT
public:
    // `clientId` empty: a new client. Throws DbError, or std::runtime_error when the client is
    // no longer there.
    Tfrm_clientedit(FormContext context, const QString& clientId, QWidget* parent = nullptr);

    // What the fields hold now, as the service would save it (the picture as JPEG).
    Client client() const;
    // Asks for the picture file "添加" loads; a file dialog unless replaced (tests).
    std::function<QString(QWidget* parent)> askPictureFile;
    // Takes the picture as the client's new photo, as "添加" does with a file.
    void loadPicture(const QImage& picture);

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFields();
    void showClient(const Client& c);
    void addPicture();
    // Shows the picture (a null image: none).
    void setPicture(const QImage& picture);
    void chooseBrand();

    Client loaded_;
    QImage picture_;
    bool pictureChanged_ = false;
    QLineEdit* name_;
    QComboBox* sex_;
    QLineEdit* idCard_;
    QDateEdit* birthday_;
    QLineEdit* carcode_;
    LookupComboBox* brand_;
    QLineEdit* tel_;
    QLineEdit* cellphone_;
    QLineEdit* address_;
    QLineEdit* postcode_;
    QLineEdit* email_;
    QLineEdit* openBank_;
    QLineEdit* accountNumber_;
    QLineEdit* taxNumber_;
    QPlainTextEdit* remark_;
    QLabel* photo_;
};

} // namespace cl
