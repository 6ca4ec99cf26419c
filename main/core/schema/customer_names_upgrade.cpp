#include "main/core/schema/customer_names_upgrade.h"

#include "main/core/text/pinyin_initials.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kLive = u"COALESCE(defeasance, '') <> '√'"_s;

// Writes the initials of `nameColumn` into py for each row of `table` whose py is empty.
void fillInitials(Database& db, const QString& table, const QString& keyColumn, const QString& nameColumn)
{
    QHash<QString, QString> names;
    QSqlQuery rows =
        db.exec(u"SELECT %1, %2 FROM %3 WHERE COALESCE(py, '') = ''"_s.arg(keyColumn, nameColumn, table));
    while (rows.next())
        names.insert(rows.value(0).toString(), rows.value(1).toString());
    rows.finish();
    const QString update = u"UPDATE %1 SET py = ? WHERE %2 = ?"_s.arg(table, keyColumn);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        db.execute(update, {pinyinInitials(it.value().trimmed()).left(50), it.key()});
}

} // namespace

void voidRepeatedClientNames(UnitOfWork& work)
{
    Database& db = work.db();
    QStringList repeated;
    QSet<QString> seen;
    QSqlQuery rows =
        db.exec(u"SELECT clientid, clientname FROM client WHERE "_s + kLive + u" ORDER BY clientid"_s);
    while (rows.next()) {
        const QString name = rows.value(1).toString();
        if (seen.contains(name))
            repeated << rows.value(0).toString();
        else
            seen.insert(name);
    }
    rows.finish();
    for (const QString& id : repeated)
        db.execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {id});
}

void fillCustomerInitials(UnitOfWork& work)
{
    fillInitials(work.db(), u"client"_s, u"clientid"_s, u"clientname"_s);
    fillInitials(work.db(), u"cararchive"_s, u"cararchiveid"_s, u"clientname"_s);
}

} // namespace cl
