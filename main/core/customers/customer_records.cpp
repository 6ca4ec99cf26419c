/*
 * Maps customer rows to Client values and back. It reads a customer by id or the first live one by
 * name, and inserts and updates rows. Reads select one shared column list and take each field by
 * column name. Writes bind the editable fields in one fixed order, then append the columns each
 * statement adds, so the placeholder order in both statements must follow editableFields.
 * isUniqueViolation and journalFailedSave serve the customer service's failed-save path.
 */
#include "main/core/customers/customer_records.h"

#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/text/pinyin_initials.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Must name every column clientOf reads. A name missing here gives an invalid QVariant there, and
// so an empty field.
const QString kClientColumns = u"clientid, clientname, sex, idcard, birthday, carcode, carbrand, tel, "
                               u"cellphone, address, postcode, email, openbank, accountnumber, nip, remark, "
                               u"photo"_s;

Client clientOf(const QSqlQuery& row)
{
    Client c;
    c.id = row.value(u"clientid"_s).toString();
    c.name = row.value(u"clientname"_s).toString();
    c.sex = row.value(u"sex"_s).toString();
    c.idCard = row.value(u"idcard"_s).toString();
    c.birthday = dateOf(row.value(u"birthday"_s));
    c.carcode = row.value(u"carcode"_s).toString();
    c.carbrand = row.value(u"carbrand"_s).toString();
    c.tel = row.value(u"tel"_s).toString();
    c.cellphone = row.value(u"cellphone"_s).toString();
    c.address = row.value(u"address"_s).toString();
    c.postcode = row.value(u"postcode"_s).toString();
    c.email = row.value(u"email"_s).toString();
    c.openBank = row.value(u"openbank"_s).toString();
    c.accountNumber = row.value(u"accountnumber"_s).toString();
    c.taxNumber = row.value(u"nip"_s).toString();
    c.remark = row.value(u"remark"_s).toString();
    c.photo = row.value(u"photo"_s).toByteArray();
    return c;
}

// Only the first row counts. When several live customers share a name, the one first in clientid
// order is returned.
std::optional<Client> firstClient(QSqlQuery rows)
{
    if (!rows.next()) return std::nullopt;
    return clientOf(rows);
}

// Seventeen values, in the order both statements bind them: the trimmed name, the other fields,
// the photo, then the pinyin initials of the trimmed name cut to 50 characters.
QVariantList editableFields(const Client& c)
{
    const QString name = c.name.trimmed();
    // An empty photo is bound as a typed null QByteArray, so the column gets NULL rather than an
    // empty blob.
    return {name,
            c.sex,
            c.idCard,
            dateValue(c.birthday),
            c.carcode,
            c.carbrand,
            c.tel,
            c.cellphone,
            c.address,
            c.postcode,
            c.email,
            c.openBank,
            c.accountNumber,
            c.taxNumber,
            c.remark,
            c.photo.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(c.photo),
            pinyinInitials(name).left(50)};
}

} // namespace

std::optional<Client> readClientById(Database& db, const QString& id)
{
    return firstClient(db.exec(u"SELECT "_s + kClientColumns + u" FROM client WHERE clientid = ?"_s, {id}));
}

std::optional<Client> readLiveClientNamed(Database& db, const QString& name)
{
    return firstClient(db.exec(u"SELECT "_s + kClientColumns +
                                   u" FROM client WHERE clientname = ? AND COALESCE(defeasance, '') <> '√' "
                                   u"ORDER BY clientid"_s,
                               {name.trimmed()}));
}

void insertClientRow(Database& db, const Client& client)
{
    // The 17 editable values are followed by the id, the operator and today's date at midnight.
    // defeasance is written as '' so the new row counts as live.
    db.execute(
        u"INSERT INTO client (clientname, sex, idcard, birthday, carcode, carbrand, tel, cellphone, "
        u"address, postcode, email, openbank, accountnumber, nip, remark, photo, py, clientid, operate, "
        u"operatedate, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
        editableFields(client) +
            QVariantList{client.id, CurrentOperator::name(), ProgramClock::todayText() + u" 00:00:00"_s});
}

void updateClientRow(Database& db, const Client& client)
{
    // Rewrites the same 17 columns by id and leaves the operator, the date and defeasance as they
    // were.
    db.execute(u"UPDATE client SET clientname = ?, sex = ?, idcard = ?, birthday = ?, carcode = ?, "
               u"carbrand = ?, tel = ?, cellphone = ?, address = ?, postcode = ?, email = ?, openbank = ?, "
               u"accountnumber = ?, nip = ?, remark = ?, photo = ?, py = ? WHERE clientid = ?"_s,
               editableFields(client) + QVariantList{client.id});
}

// Rethrows the stored exception to look at it. Only a DbError whose native code the dialect calls
// a unique violation gives true; any other failure gives false.
bool isUniqueViolation(const Database& db, std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& error) {
        return db.dialect().isUniqueViolation(error.nativeCode());
    } catch (...) {
    }
    return false;
}

// Writes the failure row in a fresh unit of work, apart from the failed save. A DbError here is
// swallowed, so the caller goes on to rethrow its own exception.
void journalFailedSave(Database& db, const QString& module)
{
    try {
        UnitOfWork work(db);
        writeJournal(db, module, u"失败"_s, u"异常"_s);
        work.commit();
    } catch (const DbError&) {
    }
}

} // namespace cl
