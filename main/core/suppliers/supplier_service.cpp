/*
 * Reads suppliers from the provide table and writes them through one save path shared by add and
 * change. save checks the edit right and a non-blank name first. Inside a unit of work it locks
 * the table and, when changing, confirms the supplier is still live. It then checks that no other
 * live supplier has the name, writes the row and its journal entry, and queues the change notice
 * before committing. Refusals pass through unchanged; any other failure also writes a failure
 * journal entry.
 */
#include "main/core/suppliers/supplier_service.h"

#include "common/column_texts.h"
#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

std::optional<Supplier> SupplierService::load(const QString& id)
{
    QSqlQuery row = db_.exec(u"SELECT provideid, name, area, tel, mobiletelephone, fax, mailnumber, email, "
                             u"address, openbank, bankaccounts, remark FROM provide WHERE provideid = ?"_s,
                             {id});
    if (!row.next()) return std::nullopt;
    Supplier s;
    // The pointers follow the SELECT column order, so column i fills fields[i]. A column added to
    // one must be added to the other at the same position.
    QString* fields[] = {&s.id,       &s.name,  &s.area,    &s.tel,  &s.mobile,      &s.fax,
                         &s.postcode, &s.email, &s.address, &s.bank, &s.bankAccount, &s.remark};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = row.value(i).toString();
    return s;
}

QStringList SupplierService::liveNames()
{
    // A live supplier is one whose defeasance is empty.
    return firstColumnTexts(db_.exec(u"SELECT name FROM provide WHERE defeasance = '' ORDER BY provideid"_s));
}

bool SupplierService::hasLiveSupplier(const QString& name)
{
    // The argument is trimmed here; save stores names trimmed, so both sides compare alike.
    return db_.exec(u"SELECT 1 FROM provide WHERE name = ? AND defeasance = ''"_s, {name.trimmed()}).next();
}

void SupplierService::add(Supplier& supplier)
{
    // The id is set before saving because the INSERT takes it as its last value. On failure it is
    // cleared, so the caller's supplier still reads as new.
    supplier.id = u"GYS"_s + timeBasedId();
    try {
        save(supplier, true);
    } catch (...) {
        supplier.id.clear();
        throw;
    }
}

void SupplierService::change(const Supplier& supplier)
{
    save(supplier, false);
}

void SupplierService::save(const Supplier& s, bool adding)
{
    RightsCheck(db_, catalog_).require(kSupplierEditKey);
    const QString name = s.name.trimmed();
    // This runs before the unit of work, so a blank name takes no lock and writes no failure
    // journal entry.
    if (name.isEmpty()) throw Refusal(u"供应商名称不能为空"_s);
    try {
        UnitOfWork work(db_);
        // Two workstations saving the same name at once: the second waits and is refused.
        work.lockTableExclusive(catalog_.relation(u"provide"));
        // Only a change needs the supplier still to exist and be live; an add skips this check.
        if (!adding &&
            !db_.scalar(u"SELECT 1 FROM provide WHERE provideid = ? AND defeasance = ''"_s, {s.id}).isValid())
            throw Refusal(u"该供应商已不存在或已被删除"_s);
        // Excluding the supplier's own id lets a change keep its current name. A new id matches no
        // row, so for an add any live supplier with this name refuses the save.
        if (db_.scalar(u"SELECT 1 FROM provide WHERE name = ? AND defeasance = '' AND provideid <> ?"_s,
                       {name, s.id})
                .isValid())
            throw Refusal(u"此供应商已存在！"_s);
        // One value list serves both statements because their placeholders are in the same order,
        // ending with provideid, which the UPDATE uses in its WHERE. Only the name and area are
        // trimmed; the operation date is today at 00:00:00.
        const QVariantList fields{name,
                                  s.area.trimmed(),
                                  s.tel,
                                  s.mobile,
                                  s.fax,
                                  s.postcode,
                                  s.email,
                                  s.address,
                                  s.bank,
                                  s.bankAccount,
                                  s.remark,
                                  pinyinInitials(name),
                                  CurrentOperator::name(),
                                  ProgramClock::todayText() + u" 00:00:00"_s,
                                  s.id};
        if (adding) {
            db_.execute(
                u"INSERT INTO provide (name, area, tel, mobiletelephone, fax, mailnumber, email, address, "
                u"openbank, bankaccounts, remark, py, operate, operatedate, provideid, defeasance) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                fields);
            writeJournal(db_, kSupplierJournalModule, u"增加"_s, u"增加供应商"_s + name);
        } else {
            db_.execute(
                u"UPDATE provide SET name = ?, area = ?, tel = ?, mobiletelephone = ?, fax = ?, "
                u"mailnumber = ?, email = ?, address = ?, openbank = ?, bankaccounts = ?, remark = ?, "
                u"py = ?, operate = ?, operatedate = ? WHERE provideid = ?"_s,
                fields);
            writeJournal(db_, kSupplierJournalModule, u"修改"_s, u"修改供应商"_s + name);
        }
        // The change notice is registered with the unit of work before commit().
        work.noticeAfterCommit(QString(notice::kChangeProvide));
        work.commit();
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, kSupplierJournalModule);
        throw;
    }
}

} // namespace cl
