#pragma once

#include <QString>

namespace cl {

// One supplier as its editor shows it.
struct Supplier {
    QString id; // "GYS" + time-based id; empty when new
    QString name;
    QString area;
    QString tel;
    QString mobile;
    QString fax;
    QString postcode;
    QString email;
    QString address;
    QString bank;
    QString bankAccount;
    QString remark;
};

} // namespace cl
