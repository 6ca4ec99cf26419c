/*
 * Reads the live customers for the address-book export. Those the user ticked that have a mobile
 * number are appended to the SMS outbox under one batch id.
 */
#include "main/core/customers/address_book.h"

#include "common/unit_of_work.h"
#include "main/core/customers/customer_records.h"
#include "main/core/services/rights_check.h"

using namespace Qt::StringLiterals;

namespace cl {

QList<AddressBookEntry> readAddressBook(Database& db)
{
    QList<AddressBookEntry> entries;
    // A customer counts as live here when defeasance is null or empty. Rows come newest first, by
    // descending id.
    QSqlQuery rows =
        db.exec(u"SELECT clientid, clientname, cellphone, tel, birthday, address, remark FROM client "
                u"WHERE COALESCE(defeasance, '') = '' ORDER BY clientid DESC"_s);
    // Every entry starts unticked; exportToOutbox takes only the ones the user ticks afterwards.
    while (rows.next())
        entries.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                        rows.value(3).toString(), dateOf(rows.value(4)), rows.value(5).toString(),
                        rows.value(6).toString(), false});
    return entries;
}

int exportToOutbox(Database& db, SchemaCatalog& catalog, const QString& batchId,
                   const QList<AddressBookEntry>& entries)
{
    // Checked before the unit of work opens, so a refused operator writes nothing.
    RightsCheck(db, catalog).require(u"p_smssend_edit", u"对不起,您没权限发送短信!请与系统管理员联系!"_s);
    int appended = 0;
    UnitOfWork work(db);
    for (const AddressBookEntry& entry : entries) {
        const QString number = entry.cellphone.trimmed();
        // Skips unticked entries and those whose mobile number is blank after trimming; neither is
        // counted.
        if (!entry.ticked || number.isEmpty()) continue;
        db.execute(u"INSERT INTO sms_sendhistory (sms_id, sendname, sendtel) VALUES (?, ?, ?)"_s,
                   {batchId, entry.name, number});
        ++appended;
    }
    // Reached only if every insert succeeded. The count returned is the number of rows appended in
    // this one commit.
    work.commit();
    return appended;
}

} // namespace cl
