/*
 * Helpers for purchase tests built on the stock fixture. purchaseLine and purchase assemble a
 * document in memory with a fixed buyer, date and payment type. cashRows, stockOfGoods and
 * logInWithRights prepare or read the tables the services use. Documents are built first and
 * handed to a service; the query helpers read the result afterwards.
 */
#pragma once

#include "main/core/services/document_payment.h"
#include "main/core/services/document_service.h"
#include "tests/core/stock/stock_fixture.h"

namespace cl::test {

// Purchases and sales over the stock fixture: documents as their editors hand them to the
// services, and what the cash journal and the stock hold afterwards.
class TradeTest : public StockTest {
protected:
    // Dereferences the parse result, so every literal passed in must be a valid amount.
    static Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

    // Every line is for goods HP1; only price, quantity and location vary, with 一号库 as the default
    // location.
    static DocumentLine purchaseLine(const char* price, const char* quantity,
                                     const QString& storage = QStringLiteral("一号库"))
    {
        DocumentLine line;
        line.values.insert(QStringLiteral("goodsid"), QStringLiteral("HP1"));
        line.values.insert(QStringLiteral("goodsname"), QStringLiteral("机油"));
        line.values.insert(QStringLiteral("storage"), storage);
        line.setNumber(QStringLiteral("buyprice"), m(price));
        line.setNumber(QStringLiteral("number"), m(quantity));
        return line;
    }
    static Document purchase(const QString& type, QList<DocumentLine> lines, Money due, const char* paid,
                             Remainder remainder = Remainder::Owed,
                             const QString& supplier = QStringLiteral("普通供应商"))
    {
        Document d;
        d.header = {{QStringLiteral("stocktype"), type},
                    {QStringLiteral("provide"), supplier},
                    {QStringLiteral("buyer"), QStringLiteral("管理员")},
                    {QStringLiteral("receivedate"), QStringLiteral("2026-12-13")},
                    {QStringLiteral("paymenttype"), QStringLiteral("采购付款")}};
        // Splits the due amount into paid and remainder and writes the parts into the header. Due
        // 100 with 60 paid and Remainder::Owed leaves 40 owed; Remainder::Waived turns those 40
        // into a discount.
        putPayment(d.header, splitPayment(due, m(paid), remainder));
        d.lines = std::move(lines);
        return d;
    }

    // The cash journal rows of a document: "type cash remark" each.
    QStringList cashRows(const QString& number)
    {
        QStringList rows;
        // Rows come in CashWaterid order, one string per row.
        QSqlQuery q = db().exec(QStringLiteral("SELECT WaterType, Cash, remark FROM CashWater WHERE "
                                               "OriginalOrder = ? ORDER BY CashWaterid"),
                                {number});
        while (q.next())
            rows << q.value(0).toString() + u' ' + Money::fromSqlValue(q.value(1)).toString() + u' ' +
                        q.value(2).toString();
        return rows;
    }
    // The live stock of the test goods over all its batches, with 3 decimals.
    QString stockOfGoods()
    {
        // COALESCE makes goods with no batch read 0.000 rather than an empty value.
        return Money::fromSqlValue(
                   db().scalar(QStringLiteral(
                       "SELECT COALESCE(SUM(stocknumber), 0) FROM stock WHERE goodsid = 'HP1'")))
            .toString(3);
    }
    // A new operator whose group holds exactly the given rights keys.
    void logInWithRights(const QStringList& keys)
    {
        // The counter makes each call's names unique. The first call creates group 部分1 with no_id
        // 11, operator OPT71 and worker YG71.
        const QString n = QString::number(++operators_);
        db().execute(QStringLiteral("INSERT INTO rightsgroup (rightsgroup, no_id) VALUES (?, ?)"),
                     {QStringLiteral("部分") + n, 10 + operators_});
        const QVariant group = db().scalar(QStringLiteral("SELECT id FROM rightsgroup WHERE rightsgroup = ?"),
                                           {QStringLiteral("部分") + n});
        db().execute(QStringLiteral("INSERT INTO operatemanage (operateid, rightsmanageid) VALUES (?, ?)"),
                     {QStringLiteral("OPT7") + n, group});
        // Each key is an operatemanage column set to 1 for the new operator, so an empty list
        // leaves the group with no rights.
        for (const QString& key : keys)
            db().execute(QStringLiteral("UPDATE operatemanage SET ") + key +
                             QStringLiteral(" = 1 WHERE operateid = ?"),
                         {QStringLiteral("OPT7") + n});
        db().execute(
            QStringLiteral("INSERT INTO worker (workerid, workercode, workername, rightsgroupid) "
                           "VALUES (?, ?, ?, ?)"),
            {QStringLiteral("YG7") + n, QStringLiteral("N7") + n, QStringLiteral("小赵") + n, group});
        // The new worker becomes the current operator, so later service calls are checked against
        // these rights.
        CurrentOperator::set({QStringLiteral("YG7") + n, QStringLiteral("小赵") + n});
    }

private:
    int operators_ = 0;
};

} // namespace cl::test
