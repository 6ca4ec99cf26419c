/*
 * Reads the next batch of queued SMS rows for one sender id, in id order, and joins their ids and
 * their numbers into two comma-separated strings.
 */
#include "main/messaging/sms_batch.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace cl {

SmsBatch nextSmsBatch(Database& db, const QString& smsId)
{
    QSqlQuery query = db.exec(u"SELECT id, sendtel FROM sms_sendhistory "
                              u"WHERE state = 0 AND sms_id = ? AND sendtel <> '' AND defeasance <> '√' "
                              u"ORDER BY id LIMIT %1"_s.arg(kSmsBatchLimit),
                              {smsId});
    QStringList ids;
    QStringList numbers;
    while (query.next()) {
        ids << query.value(0).toString();
        numbers << query.value(1).toString();
    }
    // Rows with ids 5 and 9 give ids "5,9"; no matching rows give two empty strings, which isEmpty
    // reports.
    return {ids.join(u','), numbers.join(u',')};
}

} // namespace cl
