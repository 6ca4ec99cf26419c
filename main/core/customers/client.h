#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace cl {

// One customer as the editors show it.
struct Client {
    QString id; // "KH" + time-based id; empty for a customer not saved yet
    QString name;
    QString sex;
    QString idCard;
    QDate birthday; // invalid: not known
    QString carcode;
    QString carbrand;
    QString tel;
    QString cellphone;
    QString address;
    QString postcode;
    QString email;
    QString openBank;
    QString accountNumber;
    QString taxNumber;
    QString remark;
    QByteArray photo; // JPEG; empty when there is none
};

} // namespace cl
