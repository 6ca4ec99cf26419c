/*
 * Voids each live client whose name an earlier live client, by clientid order, already holds, so
 * the first one keeps the name.
 */
#include "main/core/schema/customer_names_upgrade.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// COALESCE counts a NULL defeasance as live.
const QString kLive = u"COALESCE(defeasance, '') <> '√'"_s;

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
        // For ids 1, 2, 3 named A, B, A, only id 3 is voided.
        if (seen.contains(name))
            repeated << rows.value(0).toString();
        else
            seen.insert(name);
    }
    rows.finish();
    for (const QString& id : repeated)
        db.execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {id});
}

} // namespace cl
