#include "main/core/services/document_number.h"

#include "common/program_clock.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cl {

QString dailyDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table, const QString& column,
                            const QString& prefix)
{
    static const QRegularExpression prefixShape(u"^[A-Z]{3}$"_s);
    if (!prefixShape.match(prefix).hasMatch())
        throw std::invalid_argument("a document prefix is three capital letters");
    const QString checkedTable = catalog.relation(table);
    const QString checkedColumn = catalog.column(checkedTable, column);
    work.lockTableExclusive(checkedTable);

    // Today's numbers of this prefix sort between "<prefix><date>-" and "<prefix><date>." ("."
    // follows "-"), which the column's index finds directly; the count is read as a number.
    const QString today = ProgramClock::today().toString(u"yyyyMMdd"_s);
    const QString from = prefix + today + u'-';
    QSqlQuery query = work.db().exec(u"SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ?"_s.arg(checkedColumn, checkedTable),
                                     {from, prefix + today + u'.'});
    int highest = 0;
    while (query.next()) {
        bool ok = false;
        const int count = query.value(0).toString().mid(from.size()).toInt(&ok);
        if (ok)
            highest = std::max(highest, count);
    }
    query.finish();
    if (highest >= kDocumentsPerDay)
        throw DocumentNumbersExhausted(u"今日单据编号已用完（每日最多%1张）"_s.arg(kDocumentsPerDay).toStdString());
    return today + u'-' + QString::number(highest + 1).rightJustified(3, u'0');
}

QString nextDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table, const QString& column,
                           const QString& prefix)
{
    return prefix + dailyDocumentNumber(work, catalog, table, column, prefix);
}

} // namespace cl
