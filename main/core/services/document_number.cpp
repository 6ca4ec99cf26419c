#include "main/core/services/document_number.h"

#include "common/program_clock.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cl {

int documentCount(QStringView text)
{
    const bool lettered = text.size() == 4 && text.front() >= u'A' && text.front() <= u'Z';
    if (!lettered && text.size() != 3) return -1;
    const QStringView digits = lettered ? text.mid(1) : text;
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || digits.size() != 3 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return -1;
    return lettered ? (text.front().unicode() - u'A' + 1) * 1000 + value : value;
}

QString documentCountText(int count)
{
    if (count < 1 || count > kDocumentsPerDay) throw std::out_of_range("document count out of range");
    if (count < 1000) return QString::number(count).rightJustified(3, u'0');
    return QChar(u'A' + count / 1000 - 1) + QString::number(count % 1000).rightJustified(3, u'0');
}

QString dailyDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table,
                            const QString& column, const QString& prefix)
{
    static const QRegularExpression prefixShape(u"^[A-Z]{3}$"_s);
    if (!prefixShape.match(prefix).hasMatch())
        throw std::invalid_argument("a document prefix is three capital letters");
    const QString checkedTable = catalog.relation(table);
    const QString checkedColumn = catalog.column(checkedTable, column);
    work.lockTableExclusive(checkedTable);

    // Today's numbers of this prefix sort between "<prefix><date>-" and "<prefix><date>." ("."
    // follows "-") byte by byte; a natural-language collation ignores punctuation and would find
    // none. The unique index on the column is declared on the same byte-wise expression, so the
    // range is read from it directly; the count is read as a number.
    const QString today = ProgramClock::today().toString(u"yyyyMMdd"_s);
    const QString from = prefix + today + u'-';
    const QString key = work.db().dialect().binaryCollated(checkedColumn);
    QSqlQuery query =
        work.db().exec(u"SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ?"_s.arg(checkedColumn, checkedTable, key),
                       {from, prefix + today + u'.'});
    int highest = 0;
    while (query.next())
        highest = std::max(highest, documentCount(QStringView(query.value(0).toString()).mid(from.size())));
    query.finish();
    if (highest >= kDocumentsPerDay)
        throw DocumentNumbersExhausted(
            u"今日单据编号已用完（每日最多%1张）"_s.arg(kDocumentsPerDay).toStdString());
    return today + u'-' + documentCountText(highest + 1);
}

QString nextDocumentNumber(UnitOfWork& work, SchemaCatalog& catalog, const QString& table,
                           const QString& column, const QString& prefix)
{
    return prefix + dailyDocumentNumber(work, catalog, table, column, prefix);
}

} // namespace cl
