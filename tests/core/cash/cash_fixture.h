#pragma once

#include "main/core/cash/account_book_service.h"
#include "tests/core/repairitems/catalogue_fixture.h"

namespace cl::test {

// A database with the administrator logged in, recorded questions and notices, and helpers
// that read the account book and its journal rows.
class CashTest : public CatalogueTest {
protected:
    AccountBookService service() { return AccountBookService(db(), *catalog); }
    AccountBookEntry newEntry(const QString& type, const char* amount, const QString& remark = {})
    {
        AccountBookEntry e;
        e.type = type;
        e.amount = *Money::parse(QString::fromLatin1(amount));
        e.happenDate = QDate(2026, 3, 1);
        e.remark = remark;
        return e;
    }
    // The entry's journal rows as "amount|way|remark", sorted (rows of one second have no order).
    QStringList journalRows(const QString& order)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT Cash, SettlementWay, remark FROM CashWater "
                                               "WHERE OriginalOrder = ? AND WaterType = 7"),
                                {order});
        QStringList rows;
        while (q.next())
            rows << Money::fromSqlValue(q.value(0)).toString(2) + u'|' + q.value(1).toString() + u'|' +
                        q.value(2).toString();
        return sorted(rows);
    }
    QString bookAmount(const QString& id)
    {
        return Money::fromSqlValue(
                   db().scalar(QStringLiteral("SELECT AccountMoney FROM AccountBook WHERE AccountBookID = ?"),
                               {id}))
            .toString(2);
    }
};

} // namespace cl::test
