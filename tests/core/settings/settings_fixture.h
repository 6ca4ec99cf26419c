#pragma once

#include "main/core/services/current_operator.h"
#include "tests/core/framework/form_fixture.h"

#include <QDialog>

namespace cl::test {

// A settings window test: a window test with a way to log in without rights.
class SettingsWindowTest : public FormWindowTest {
protected:
    // An operator whose rights group has no rights row: every rights key is refused.
    void logInWithoutRights()
    {
        db().execute(QStringLiteral("INSERT INTO worker (workerid, workercode, workername, rightsgroupid) "
                                    "VALUES ('YG2', 'N2', '小李', 99)"));
        CurrentOperator::set({QStringLiteral("YG2"), QStringLiteral("小李")});
    }
    QStringList column(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery query = db().exec(sql, params);
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
};

} // namespace cl::test
