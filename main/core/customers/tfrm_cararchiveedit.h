#pragma once

#include "main/core/customers/client.h"
#include "main/core/customers/vehicle.h"
#include "main/core/framework/edit_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace cl {

class LookupComboBox;

// The vehicle editor ("车辆信息编辑"): the vehicle and, below it, its owner, saved together.
// Leaving the customer-name field shows the live customer of that name, or starts a new one.
// A refused or failed save is shown and the window stays open; "保存成功！" follows the commit.
class Tfrm_cararchiveedit : public EditWindow {
    Q_OBJECT
public:
    // `vehicleId` empty: a new vehicle. Throws DbError, or std::runtime_error when the vehicle is
    // no longer there.
    Tfrm_cararchiveedit(FormContext context, const QString& vehicleId, QWidget* parent = nullptr);

    // What the fields hold now, as the service would save them.
    Vehicle vehicle() const;
    Client owner() const;
    // Takes the customer of the name typed in the customer-name field as the owner (on leaving it).
    void takeOwnerName();

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFields();
    void showVehicle(const Vehicle& v);
    void showOwner(const Client& c);
    void pickOwner();
    void pickBrand();
    void pickType();
    void reloadTypes();
    void runSafely(const std::function<void()>& action);

    Vehicle loaded_;
    QString ownerId_; // the live customer shown below; empty for a new one
    QLineEdit* carcode_;
    QLineEdit* filesNumber_;
    LookupComboBox* brand_;
    QComboBox* type_;
    LookupComboBox* color_;
    LookupComboBox* insurer_;
    QLineEdit* insuranceOrder_;
    QDateEdit* buyDate_;
    QDateEdit* keepDate_;
    QLineEdit* engineCode_;
    QLineEdit* gearboxCode_;
    QLineEdit* chassisCode_;
    QLineEdit* company_;
    QLineEdit* ownerName_;
    QLineEdit* cellphone_;
    QLineEdit* tel_;
    QLineEdit* idCard_;
    QDateEdit* birthday_;
    QLineEdit* address_;
};

} // namespace cl
