#pragma once

#include <QDate>
#include <QString>

namespace cl {

// One employee as the editor shows it; the password is handed over separately and never kept.
struct Employee {
    QString id; // "YG" + time-based id, "WK888" for the built-in administrator; empty when new
    QString code;
    QString name;
    QString sex;
    QString idCard;
    QDate birthday; // invalid: not known
    QDate joined;   // invalid: not known
    QString position;
    QString department;
    QString tel;
    QString cellphone;
    QString address;
    QString remark;
    int rightsGroupId = 0; // 0: none chosen
    QString state;
};

} // namespace cl
