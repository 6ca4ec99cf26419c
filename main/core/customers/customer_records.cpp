#include "main/core/customers/customer_records.h"

#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/text/pinyin_initials.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kClientColumns = u"clientid, clientname, sex, idcard, birthday, carcode, carbrand, tel, "
                               u"cellphone, address, postcode, email, openbank, accountnumber, nip, remark, "
                               u"photo"_s;

Client clientOf(const QSqlQuery& row)
{
    Client c;
    c.id = row.value(0).toString();
    c.name = row.value(1).toString();
    c.sex = row.value(2).toString();
    c.idCard = row.value(3).toString();
    c.birthday = dateOf(row.value(4));
    c.carcode = row.value(5).toString();
    c.carbrand = row.value(6).toString();
    c.tel = row.value(7).toString();
    c.cellphone = row.value(8).toString();
    c.address = row.value(9).toString();
    c.postcode = row.value(10).toString();
    c.email = row.value(11).toString();
    c.openBank = row.value(12).toString();
    c.accountNumber = row.value(13).toString();
    c.taxNumber = row.value(14).toString();
    c.remark = row.value(15).toString();
    c.photo = row.value(16).toByteArray();
    return c;
}

std::optional<Client> firstClient(QSqlQuery rows)
{
    if (!rows.next()) return std::nullopt;
    return clientOf(rows);
}

QVariantList editableFields(const Client& c)
{
    const QString name = c.name.trimmed();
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
    db.execute(
        u"INSERT INTO client (clientname, sex, idcard, birthday, carcode, carbrand, tel, cellphone, "
        u"address, postcode, email, openbank, accountnumber, nip, remark, photo, py, clientid, operate, "
        u"operatedate, defeasance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
        editableFields(client) +
            QVariantList{client.id, CurrentOperator::name(), ProgramClock::todayText() + u" 00:00:00"_s});
}

void updateClientRow(Database& db, const Client& client)
{
    db.execute(u"UPDATE client SET clientname = ?, sex = ?, idcard = ?, birthday = ?, carcode = ?, "
               u"carbrand = ?, tel = ?, cellphone = ?, address = ?, postcode = ?, email = ?, openbank = ?, "
               u"accountnumber = ?, nip = ?, remark = ?, photo = ?, py = ? WHERE clientid = ?"_s,
               editableFields(client) + QVariantList{client.id});
}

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
