#pragma once

#include "main/core/services/current_operator.h"
#include "main/core/staff/employee_service.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/support/refusal_of.h"

namespace cl::test {

// A database with the administrator logged in, and the helpers the staff tests share.
class StaffTest : public FormWindowTest {
protected:
    // An employee with every required field filled, in the built-in administrator group.
    static Employee newEmployee(const QString& name, const QString& code)
    {
        Employee e;
        e.name = name;
        e.code = code;
        e.department = QStringLiteral("系统管理");
        e.rightsGroupId = 1;
        e.state = QStringLiteral("正常");
        e.sex = QStringLiteral("男");
        return e;
    }
    QString addEmployee(const QString& name, const QString& code)
    {
        Employee e = newEmployee(name, code);
        EXPECT_EQ(
            cl::test::refusalOf([&] {
                EmployeeService(db(), *catalog).add(e, QStringLiteral("secret1"), QStringLiteral("secret1"));
            }),
            QString());
        return e.id;
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // Makes the database refuse every new or changed employee row, as a failing server would.
    // `statement` is "INSERT" or "UPDATE".
    void refuseEmployeeWrites(const QString& statement)
    {
        cl::test::refuseWrites(db(), QStringLiteral("worker"), statement);
    }
};

} // namespace cl::test
