/*
 * Stores outside-processing items and other charges, each in its own table under a prefixed
 * time-based id. Every add, change and remove first requires the operator's edit right. It then
 * works inside a UnitOfWork that takes an exclusive table lock before the duplicate-name check or
 * the delete, so the check and the write cannot interleave with another workstation's. Add assigns
 * the id before saving and clears it again if saving throws, so a failed add leaves the record
 * looking new.
 */
#include "main/core/repairitems/simple_catalogues.h"

#include "common/gbk.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Counted in GBK bytes, which is why the detail text offers 25 Chinese characters or 50
// single-byte characters.
constexpr int kOutsideJobNameBytes = 50;

// operatedate gets today's date at midnight, not the current time.
QString today()
{
    return ProgramClock::todayText() + u" 00:00:00"_s;
}

// The name is taken by another row of the table; checked under a lock so that two
// workstations never both pass.
bool nameTaken(Database& db, UnitOfWork& work, SchemaCatalog& catalog, const QString& table,
               const QString& nameColumn, const QString& keyColumn, const QString& name, const QString& ownId)
{
    // The lock is taken on the caller's unit of work, so it is still held for the insert or update
    // that follows the check.
    work.lockTableExclusive(catalog.relation(table));
    // ownId excludes the row being changed, so a row keeping its own name is no clash; on an add
    // it is the fresh id, which no row has yet.
    return db
        .scalar(u"SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> ?"_s.arg(catalog.relation(table),
                                                                   catalog.column(table, nameColumn),
                                                                   catalog.column(table, keyColumn)),
                {name, ownId})
        .isValid();
}

} // namespace

std::pair<QString, QString> OutsideJobService::nameRefusal(const QString& name)
{
    // An empty pair means the name is acceptable; save calls this only after trimming and after
    // refusing an empty name.
    if (gbk::byteLength(name) > kOutsideJobNameBytes)
        return {u"项目名称长度超过规定值！"_s, u"项目名称只能是25个汉字或50个字符！"_s};
    return {};
}

std::optional<OutsideJob> OutsideJobService::load(const QString& id)
{
    QSqlQuery row = db_.exec(
        u"SELECT outitemid, outname, outcode, spec, unit, price, remark FROM outitem WHERE outitemid = ?"_s,
        {id});
    if (!row.next()) return std::nullopt;
    return OutsideJob{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                      row.value(3).toString(), row.value(4).toString(), Money::fromSqlValue(row.value(5)),
                      row.value(6).toString()};
}

void OutsideJobService::add(OutsideJob& job)
{
    // The id has to exist before save runs because the insert writes it as the key.
    job.id = u"WJG"_s + timeBasedId();
    try {
        save(job, true);
    } catch (...) {
        // Cleared on any exception so the caller still treats the job as new; the exception itself
        // is rethrown unchanged.
        job.id.clear();
        throw;
    }
}

void OutsideJobService::change(const OutsideJob& job)
{
    save(job, false);
}

void OutsideJobService::save(const OutsideJob& job, bool adding)
{
    // The right is checked before any validation, so an operator without it gets RightRefused even
    // for an empty or overlong name.
    RightsCheck(db_, catalog_).require(kOutsideJobEditKey);
    const QString name = job.name.trimmed();
    if (name.isEmpty()) throw Refusal(u"红色字体必须填写！"_s);
    if (const auto [headline, detail] = nameRefusal(name); !headline.isEmpty())
        throw Refusal(headline, detail);
    // The transaction begins only after the checks that need no database; a Refusal thrown after
    // this point leaves work uncommitted.
    UnitOfWork work(db_);
    if (nameTaken(db_, work, catalog_, u"outitem"_s, u"outname"_s, u"outitemid"_s, name, job.id))
        throw Refusal(u"此外加工项目数据库中已经存在！"_s);
    // One parameter list serves both statements: its order matches the INSERT column list and the
    // UPDATE's SET list, with the id last for the WHERE. The price is rounded to cents and the
    // code trimmed; spec, unit and remark are stored as typed.
    const QVariantList fields{name,
                              job.code.trimmed(),
                              job.spec,
                              job.unit,
                              job.price.roundedToCents().toSqlText(),
                              job.remark,
                              pinyinInitials(name),
                              CurrentOperator::name(),
                              today(),
                              job.id};
    if (adding)
        db_.execute(u"INSERT INTO outitem (outname, outcode, spec, unit, price, remark, mnemonic, operate, "
                    u"operatedate, outitemid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    fields);
    else if (db_.execute(
                 u"UPDATE outitem SET outname = ?, outcode = ?, spec = ?, unit = ?, price = ?, remark = ?, "
                 u"mnemonic = ?, operate = ?, operatedate = ? WHERE outitemid = ?"_s,
                 fields) == 0)
        throw Refusal(u"该外加工项目已不存在"_s);
    work.commit();
}

bool OutsideJobService::remove(const QString& id)
{
    RightsCheck(db_, catalog_).require(kOutsideJobEditKey);
    UnitOfWork work(db_);
    // The delete runs under the same exclusive lock; an id matching nothing still commits and
    // returns false.
    work.lockTableExclusive(catalog_.relation(u"outitem"));
    const bool removed = db_.execute(u"DELETE FROM outitem WHERE outitemid = ?"_s, {id}) > 0;
    work.commit();
    return removed;
}

std::optional<OtherCharge> OtherChargeService::load(const QString& id)
{
    QSqlQuery row = db_.exec(
        u"SELECT otherserverid, servername, serverprice, remark FROM otherserver WHERE otherserverid = ?"_s,
        {id});
    if (!row.next()) return std::nullopt;
    return OtherCharge{row.value(0).toString(), row.value(1).toString(), Money::fromSqlValue(row.value(2)),
                       row.value(3).toString()};
}

void OtherChargeService::add(OtherCharge& charge)
{
    // Same id-then-save pattern as outside processing, with the QTFW prefix.
    charge.id = u"QTFW"_s + timeBasedId();
    try {
        save(charge, true);
    } catch (...) {
        charge.id.clear();
        throw;
    }
}

void OtherChargeService::change(const OtherCharge& charge)
{
    save(charge, false);
}

void OtherChargeService::save(const OtherCharge& charge, bool adding)
{
    RightsCheck(db_, catalog_).require(kOtherChargeEditKey);
    const QString name = charge.name.trimmed();
    // Only emptiness is checked here; these names have no byte limit.
    if (name.isEmpty()) throw Refusal(u"红色项目为必填项"_s);
    UnitOfWork work(db_);
    if (nameTaken(db_, work, catalog_, u"otherserver"_s, u"servername"_s, u"otherserverid"_s, name,
                  charge.id))
        throw Refusal(u"此服务项目数据库中已经存在！"_s);
    // Same shared parameter order as outside processing; the mnemonic goes into the py column.
    const QVariantList fields{name,
                              charge.price.roundedToCents().toSqlText(),
                              charge.remark,
                              pinyinInitials(name),
                              CurrentOperator::name(),
                              today(),
                              charge.id};
    if (adding)
        db_.execute(u"INSERT INTO otherserver (servername, serverprice, remark, py, operate, operatedate, "
                    u"otherserverid) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                    fields);
    else if (db_.execute(
                 u"UPDATE otherserver SET servername = ?, serverprice = ?, remark = ?, py = ?, operate = ?, "
                 u"operatedate = ? WHERE otherserverid = ?"_s,
                 fields) == 0)
        throw Refusal(u"该服务项目已不存在"_s);
    work.commit();
}

bool OtherChargeService::remove(const QString& id)
{
    RightsCheck(db_, catalog_).require(kOtherChargeEditKey);
    UnitOfWork work(db_);
    work.lockTableExclusive(catalog_.relation(u"otherserver"));
    const bool removed = db_.execute(u"DELETE FROM otherserver WHERE otherserverid = ?"_s, {id}) > 0;
    work.commit();
    return removed;
}

} // namespace cl
