/*
 * Adds and changes customers. Each save first requires the edit right, then checks that the
 * trimmed name is held by no other live customer. It writes the row and a journal row in one unit
 * of work, which notifies the other workstations after the commit, and a rename is carried to the
 * vehicle, sale and reminder rows named after the old name. A failed save journals the failure,
 * and a unique violation raised by the database becomes the same refusal the name check gives.
 */
#include "main/core/customers/client_service.h"

#include "common/column_texts.h"
#include "common/lan_notice.h"
#include "common/unit_of_work.h"
#include "main/core/customers/customer_records.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The right that both add and change require.
const QString kEditKey = u"p_client_edit"_s;

} // namespace

Refusal clientExists()
{
    return Refusal(u"此客户已存在！"_s);
}

std::optional<Client> ClientService::load(const QString& id)
{
    return readClientById(db_, id);
}

QStringList ClientService::liveNames()
{
    return firstColumnTexts(
        db_.exec(u"SELECT clientname FROM client WHERE COALESCE(defeasance, '') <> '√' ORDER BY clientid"_s));
}

bool ClientService::hasLiveClient(const QString& name)
{
    return readLiveClientNamed(db_, name.trimmed()).has_value();
}

void ClientService::checkName(const Client& client)
{
    if (client.name.trimmed().isEmpty()) throw Refusal(u"请完整输入"_s, u"红色字体为必填项"_s);
    // Finding the customer's own row is no clash, so a change that keeps the name passes.
    const std::optional<Client> holder = readLiveClientNamed(db_, client.name);
    if (holder && holder->id != client.id) throw clientExists();
}

void ClientService::add(Client& client)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    // Cleared before checkName, so any live holder of the name is a clash, whatever its id.
    client.id.clear();
    checkName(client);
    // The id is set only after the name check passes, so a refused add leaves it empty.
    client.id = u"KH"_s + timeBasedId();
    try {
        write(client, true);
    } catch (...) {
        client.id.clear(); // nothing was saved
        throw;
    }
}

void ClientService::change(const Client& client)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    // Refuses to change a customer removed in the meantime, before its name is checked.
    if (!load(client.id)) throw Refusal(u"该客户已不存在"_s);
    checkName(client);
    return write(client, false);
}

void ClientService::write(const Client& client, bool adding)
{
    const QString name = client.name.trimmed();
    try {
        UnitOfWork work(db_);
        if (adding) {
            insertClientRow(db_, client);
            writeJournal(db_, kClientJournalModule, u"增加"_s, u"增加客户"_s + name);
        } else {
            // Read before the update overwrites it. It is compared with the trimmed new name, so a
            // change in spacing alone carries no rename.
            const QString oldName =
                db_.scalar(u"SELECT clientname FROM client WHERE clientid = ?"_s, {client.id}).toString();
            updateClientRow(db_, client);
            // Runs in the same unit of work, so the rename and the customer row commit or fail
            // together.
            if (oldName != name) carryRename(oldName, name);
            writeJournal(db_, kClientJournalModule, u"修改"_s, u"修改客户"_s + name);
        }
        // Queued now but sent only after the commit, so other workstations never hear of a save
        // that was rolled back.
        work.noticeAfterCommit(QString(notice::kChangeClient));
        work.commit();
    } catch (...) {
        // Journals every failure, refusals included, then either maps a unique violation to
        // clientExists or rethrows the original exception.
        journalFailedSave(db_, kClientJournalModule);
        // Another workstation saved a live customer of this name after the check above.
        if (isUniqueViolation(db_, std::current_exception())) throw clientExists();
        throw;
    }
}

void ClientService::carryRename(const QString& oldName, const QString& newName)
{
    // Vehicles, sales and reminders name their customer, work orders reach him through the
    // vehicle: all of them follow the new name. Collection lines keep the name they were paid
    // under (they may name a supplier too).
    db_.execute(u"UPDATE cararchive SET clientname = ?, py = ? WHERE clientname = ?"_s,
                {newName, pinyinInitials(newName).left(50), oldName});
    // The table name substituted into the statement is only ever one of these two fixed names.
    for (const QString& table : {u"saleprimary"_s, u"remind"_s})
        db_.execute(u"UPDATE %1 SET clientname = ? WHERE clientname = ?"_s.arg(table), {newName, oldName});
}

} // namespace cl
