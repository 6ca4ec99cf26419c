/*
 * Rebuilds the cash journal rows of settled repair, purchase and sale documents inside the
 * caller's unit of work. First each later payment in lateclear is given a date, read from its
 * collection number, and a remark naming the kind of document it paid. Then the journal rows of
 * water types 1 to 3 are deleted and written again. For each settled document that is not voided,
 * one first-payment row is written and then one row per later payment.
 */
#include "main/core/schema/cash_journal_rebuild.h"

#include "common/money.h"
#include "common/program_clock.h"
#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// One kind of settled document: the water type its rows get, the query that reads it, and the
// remarks for its first and later payments.
struct SettledDocuments {
    int waterType;
    QString query; // number, amount paid, date of the document
    QString firstRemark;
    QString laterRemark;
};

// A payment's date is the date inside its collection number "HQK" + yyyymmdd + "-nnn".
QString dateInsideNumber(const QString& number)
{
    // The eight characters after the three-letter prefix are read as the date; a short or
    // malformed number gives an empty date, which is stored as NULL.
    const QDate date = QDate::fromString(number.mid(3, 8), u"yyyyMMdd"_s);
    return date.isValid() ? ProgramClock::format(date) : QString();
}

QString remarkForDocument(const QString& number)
{
    // Any prefix other than the three known ones gives an empty remark.
    const QString prefix = number.left(3);
    if (prefix == u"WTD"_s) return u"维修单"_s;
    if (prefix == u"CGD"_s) return u"采购单"_s;
    if (prefix == u"XSD"_s) return u"销售单"_s;
    return {};
}

QString dayOf(const QVariant& value)
{
    // The date column may come back as a date-time or as text; either gives only its day, and an
    // unparsable value gives an empty string.
    const QDateTime time = value.typeId() == QMetaType::QDateTime
                               ? value.toDateTime()
                               : ProgramClock::parseDateTime(value.toString());
    return time.isValid() ? ProgramClock::format(time.date()) : QString();
}

void addEntry(Database& db, int waterType, const Money& amount, const QString& date, const QString& remark,
              const QString& document)
{
    // Each row gets a new time-based id, an empty operator and defeasance, and settlement way 0;
    // an empty date is stored as NULL.
    db.execute(u"INSERT INTO CashWater (CashWaterid, WaterType, OriginalOrder, Cash, WaterDate, operatedate, "
               u"operate, "
               u"remark, SettlementWay, defeasance) VALUES (?, ?, ?, ?, ?, ?, '', ?, 0, '')"_s,
               {u"CW"_s + timeBasedId(), waterType, document, amount.toSqlText(),
                date.isEmpty() ? QVariant() : QVariant(date), ProgramClock::nowText(), remark});
}

} // namespace

void rebuildCashJournal(UnitOfWork& work)
{
    Database& db = work.db();

    // Later payments carry their date and the kind of document they paid.
    struct Payment {
        QString id;
        QString collectionNumber;
        QString documentNumber;
    };
    QList<Payment> payments;
    {
        QSqlQuery query = db.exec(u"SELECT lateclearid, clearorder, order_ FROM lateclear"_s);
        while (query.next())
            payments.append(
                {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    }
    for (const Payment& payment : payments) {
        const QString date = dateInsideNumber(payment.collectionNumber);
        db.execute(u"UPDATE lateclear SET cleardate = ?, remark = ? WHERE lateclearid = ?"_s,
                   {date.isEmpty() ? QVariant() : QVariant(date), remarkForDocument(payment.documentNumber),
                    payment.id});
    }

    // Only the three water types rebuilt below are deleted; rows of other types stay.
    db.execute(u"DELETE FROM CashWater WHERE WaterType = 1 OR WaterType = 2 OR WaterType = 3"_s);

    const SettledDocuments kinds[] = {
        {1,
         u"SELECT entrustorder, fact, balancedate FROM entrust WHERE defeasance <> '√' AND accountstate = '√'"_s,
         u"维修单首次付款"_s, u"维修单后期付款"_s},
        {2,
         u"SELECT p.stockorder, p.fact, p.verifydate FROM stockreceiveprimary p "
         u"LEFT OUTER JOIN provide ON p.provide = provide.name "
         u"WHERE provide.defeasance <> '√' AND p.defeasance <> '√' AND p.verify = '√'"_s,
         u"采购单首次付款"_s, u"采购单后期付款"_s},
        {3, u"SELECT saleorder, fact, saledate FROM saleprimary WHERE defeasance <> '√' AND verify = '√'"_s,
         u"销售单首次付款"_s, u"销售单后期付款"_s},
    };
    for (const SettledDocuments& kind : kinds) {
        struct Document {
            QString number;
            Money paid;
            QString date;
        };
        QList<Document> documents;
        {
            QSqlQuery query = db.exec(kind.query);
            while (query.next())
                documents.append(
                    {query.value(0).toString(), Money::fromSqlValue(query.value(1)), dayOf(query.value(2))});
        }
        // The documents are likewise read in full before their later payments are queried and the
        // rows inserted.
        for (const Document& doc : documents) {
            QList<std::pair<Money, QString>> later;
            {
                QSqlQuery query =
                    db.exec(u"SELECT fact, cleardate FROM lateclear WHERE order_ = ?"_s, {doc.number});
                while (query.next())
                    later.append({Money::fromSqlValue(query.value(0)), dayOf(query.value(1))});
            }
            Money laterTotal;
            for (const auto& payment : later)
                laterTotal += payment.first;
            // The first payment is the amount paid minus the later payments: a fact of 100 with
            // later payments of 30 and 20 gives a first row of 50.
            addEntry(db, kind.waterType, doc.paid - laterTotal, doc.date, kind.firstRemark, doc.number);
            // Each later payment keeps its own amount and the date set on it above.
            for (const auto& [amount, date] : later)
                addEntry(db, kind.waterType, amount, date, kind.laterRemark, doc.number);
        }
    }
}

} // namespace cl
