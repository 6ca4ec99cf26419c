#pragma once

#include <QDate>
#include <QString>

namespace cl {

// One vehicle of the archive; its owner is the customer of that name.
struct Vehicle {
    QString id; // "QCDA" + time-based id; empty for a vehicle not saved yet
    QString carcode;
    QString filesNumber;
    QString ownerName; // the owner's name as saved; the services take it from the owner
    QString carbrand;
    QString cartype;
    QString carcolor;
    QString insuranceCompany;
    QString insuranceOrder;
    QDate buyDate;  // invalid: not known
    QDate keepDate; // last maintenance; invalid: not known
    QString engineCode;
    QString gearboxCode;
    QString chassisCode;
    QString company;
};

} // namespace cl
