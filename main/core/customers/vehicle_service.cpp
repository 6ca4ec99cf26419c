/*
 * Loads and saves rows of the vehicle archive together with their owner customer. add() and
 * change() check the edit right, take the owner's trimmed name into the vehicle, validate the
 * fields and then call write(). write() runs in one unit of work: it inserts or updates the
 * vehicle row, lets writeOwner() update the live customer of that name or insert a new one,
 * journals the action, queues the change notice and commits. A unique-key clash at save time is
 * journalled and turned back into a refusal, and restore() makes a voided plate live again.
 */
#include "main/core/customers/vehicle_service.h"

#include "common/column_texts.h"
#include "common/gbk.h"
#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/customers/client_service.h"
#include "main/core/customers/customer_records.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The right that add(), change() and restore() all require before doing anything.
const QString kEditKey = u"p_cararchive_edit"_s;
// The module name under which failed saves are journalled, separate from the vehicle journal
// module.
const QString kFailureModule = u"车辆信息编辑"_s;
// A registration number needs more than this many bytes as GBK (a Chinese character takes two).
constexpr qsizetype kShortestPlateBytes = 4;

// Gives 15 values in the order of the first 15 placeholders of both the INSERT and the UPDATE
// column lists; reordering either breaks both statements. The owner name is trimmed once and feeds
// both clientname and py, its pinyin initials cut to 50 characters.
QVariantList vehicleFields(const Vehicle& v)
{
    const QString owner = v.ownerName.trimmed();
    return {v.filesNumber,
            owner,
            v.carbrand.trimmed(),
            v.cartype.trimmed(),
            v.carcolor,
            v.insuranceCompany,
            v.insuranceOrder,
            dateValue(v.buyDate),
            dateValue(v.keepDate),
            v.engineCode,
            v.gearboxCode,
            v.chassisCode,
            v.company,
            pinyinInitials(owner).left(50),
            CurrentOperator::name()};
}

} // namespace

// Returns nullopt when no row has this id; the plate is read as stored, untrimmed, and dates go
// through dateOf.
std::optional<Vehicle> VehicleService::load(const QString& id)
{
    QSqlQuery row =
        db_.exec(u"SELECT cararchiveid, carcode, FilesNumber, clientname, carbrand, cartype, carcolor, "
                 u"insurancecompany, insuranceorder, buycardate, KeepDate, enginecode, gearboxcode, "
                 u"chassiscode, SSCompany FROM cararchive WHERE cararchiveid = ?"_s,
                 {id});
    if (!row.next()) return std::nullopt;
    Vehicle v;
    v.id = row.value(u"cararchiveid"_s).toString();
    v.carcode = row.value(u"carcode"_s).toString();
    v.filesNumber = row.value(u"FilesNumber"_s).toString();
    v.ownerName = row.value(u"clientname"_s).toString();
    v.carbrand = row.value(u"carbrand"_s).toString();
    v.cartype = row.value(u"cartype"_s).toString();
    v.carcolor = row.value(u"carcolor"_s).toString();
    v.insuranceCompany = row.value(u"insurancecompany"_s).toString();
    v.insuranceOrder = row.value(u"insuranceorder"_s).toString();
    v.buyDate = dateOf(row.value(u"buycardate"_s));
    v.keepDate = dateOf(row.value(u"KeepDate"_s));
    v.engineCode = row.value(u"enginecode"_s).toString();
    v.gearboxCode = row.value(u"gearboxcode"_s).toString();
    v.chassisCode = row.value(u"chassiscode"_s).toString();
    v.company = row.value(u"SSCompany"_s).toString();
    return v;
}

std::optional<Client> VehicleService::ownerNamed(const QString& name)
{
    // A blank or all-space name gives nullopt without querying the database.
    if (name.trimmed().isEmpty()) return std::nullopt;
    return readLiveClientNamed(db_, name);
}

void VehicleService::checkFields(const Vehicle& v, const Client& owner)
{
    const QString plate = v.carcode.trimmed();
    // Plate, brand, type and owner name are all tested after trimming, so spaces alone count as
    // missing.
    if (plate.isEmpty() || v.carbrand.trimmed().isEmpty() || v.cartype.trimmed().isEmpty() ||
        owner.name.trimmed().isEmpty())
        throw Refusal(u"填写不完整,红色标注必须填写 "_s);
    // Counted in GBK bytes: one Chinese character and one letter make 3 bytes and are refused;
    // adding one digit makes 4 and passes.
    if (gbk::byteLength(plate) < kShortestPlateBytes) throw Refusal(u"车牌号码填写不完整，不能保存！"_s);
}

VehicleSave VehicleService::add(Vehicle& vehicle, const Client& owner)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    // The id is cleared first so that a refusal leaves the caller's vehicle without an id, and the
    // owner's trimmed name replaces whatever name the vehicle held.
    vehicle.id.clear();
    vehicle.ownerName = owner.name.trimmed();
    checkFields(vehicle, owner);
    // Looks the plate up among all rows, voided ones included; an invalid result means no row has
    // it. A live row refuses the add; a voided one is reported as Restorable and nothing is
    // written.
    const QVariant voided =
        db_.scalar(u"SELECT defeasance FROM cararchive WHERE carcode = ?"_s, {vehicle.carcode.trimmed()});
    if (voided.isValid()) {
        if (voided.toString() != u"√"_s) throw Refusal(u"此车辆号已存在！"_s);
        return VehicleSave::Restorable;
    }
    // The id must be set before write(), which binds it into the INSERT.
    vehicle.id = u"QCDA"_s + timeBasedId();
    try {
        write(vehicle, owner, true);
    } catch (...) {
        vehicle.id.clear(); // nothing was saved
        throw;
    }
    return VehicleSave::Saved;
}

VehicleSave VehicleService::change(const Vehicle& vehicle, const Client& owner)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    // Reloaded to refuse a vehicle removed meanwhile and to take the stored plate, which overrides
    // the one in the editor.
    const std::optional<Vehicle> stored = load(vehicle.id);
    if (!stored) throw Refusal(u"该车辆已不存在"_s);
    // The registration number is not changed here: it names the vehicle on every document.
    Vehicle kept = vehicle;
    kept.carcode = stored->carcode;
    kept.ownerName = owner.name.trimmed();
    checkFields(kept, owner);
    write(kept, owner, false);
    return VehicleSave::Saved;
}

// Vehicle row, owner, journal entry and notice all go through one unit of work; commit() is the
// last step of the try block.
void VehicleService::write(const Vehicle& vehicle, const Client& owner, bool adding)
{
    const QString plate = vehicle.carcode.trimmed();
    try {
        UnitOfWork work(db_);
        // The insert also sets the id, the trimmed plate, today's date at midnight as operatedate,
        // and an empty defeasance, which marks the row live. The update touches none of those four
        // columns.
        if (adding) {
            db_.execute(
                u"INSERT INTO cararchive (FilesNumber, clientname, carbrand, cartype, carcolor, "
                u"insurancecompany, insuranceorder, buycardate, KeepDate, enginecode, gearboxcode, "
                u"chassiscode, SSCompany, py, operate, cararchiveid, carcode, operatedate, defeasance) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                vehicleFields(vehicle) +
                    QVariantList{vehicle.id, plate, ProgramClock::todayText() + u" 00:00:00"_s});
        } else {
            db_.execute(
                u"UPDATE cararchive SET FilesNumber = ?, clientname = ?, carbrand = ?, cartype = ?, "
                u"carcolor = ?, insurancecompany = ?, insuranceorder = ?, buycardate = ?, KeepDate = ?, "
                u"enginecode = ?, gearboxcode = ?, chassiscode = ?, SSCompany = ?, py = ?, operate = ? "
                u"WHERE cararchiveid = ?"_s,
                vehicleFields(vehicle) + QVariantList{vehicle.id});
        }
        // The owner is written after the vehicle row, inside the same transaction.
        writeOwner(vehicle, owner);
        if (adding)
            writeJournal(db_, kVehicleJournalModule, u"增加"_s, u"增加车牌号码"_s + plate);
        else
            writeJournal(db_, kVehicleJournalModule, u"修改"_s, u"修改车辆号码"_s + plate);
        work.noticeAfterCommit(QString(notice::kChangeCarArchive));
        work.commit();
    } catch (...) {
        // Every failure is journalled first; only a unique-key violation is translated, all others
        // are rethrown as they are.
        journalFailedSave(db_, kFailureModule);
        if (!isUniqueViolation(db_, std::current_exception())) throw;
        // Another workstation saved this registration number, or a customer of this name, after
        // the checks above.
        const bool plateTaken =
            db_.scalar(u"SELECT 1 FROM cararchive WHERE carcode = ? AND cararchiveid <> ?"_s,
                       {plate, vehicle.id})
                .isValid();
        if (plateTaken) throw Refusal(u"此车辆号已存在！"_s);
        throw clientExists();
    }
}

void VehicleService::writeOwner(const Vehicle& vehicle, const Client& owner)
{
    // The owner is looked up again inside the transaction: the editor's copy may be stale.
    const std::optional<Client> live = readLiveClientNamed(db_, owner.name);
    const QString plate = vehicle.carcode.trimmed();
    const QString brand = vehicle.carbrand.trimmed();
    // For an existing customer only the contact fields, brand and plate are updated; the name
    // stays as stored and the id comes from the live row, not from the editor's copy.
    if (live) {
        db_.execute(u"UPDATE client SET cellphone = ?, tel = ?, idcard = ?, birthday = ?, address = ?, "
                    u"carbrand = ?, carcode = ? WHERE clientid = ?"_s,
                    {owner.cellphone, owner.tel, owner.idCard, dateValue(owner.birthday), owner.address,
                     brand, plate, live->id});
        return;
    }
    // No live customer of that name: a new one is made from the owner with a "KH" time-based id,
    // the trimmed name and the vehicle's brand and plate.
    Client added = owner;
    added.id = u"KH"_s + timeBasedId();
    added.name = owner.name.trimmed();
    added.carbrand = brand;
    added.carcode = plate;
    insertClientRow(db_, added);
}

bool VehicleService::restore(const QString& carcode)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    const QString plate = carcode.trimmed();
    {
        UnitOfWork work(db_);
        // Only a voided row of this plate is changed; zero rows affected returns false before
        // commit(), with nothing journalled or announced.
        if (db_.execute(u"UPDATE cararchive SET defeasance = '' WHERE carcode = ? AND defeasance = '√'"_s,
                        {plate}) == 0)
            return false;
        writeJournal(db_, kVehicleJournalModule, u"还原"_s, u"还原车牌号码"_s + plate);
        work.noticeAfterCommit(QString(notice::kChangeCarArchive));
        work.commit();
    }
    return true;
}

// Rows with a null or empty type are left out; the order follows cartypeid.
QStringList carTypeNames(Database& db)
{
    return firstColumnTexts(
        db.exec(u"SELECT cartype FROM cartype WHERE COALESCE(cartype, '') <> '' ORDER BY cartypeid"_s));
}

} // namespace cl
