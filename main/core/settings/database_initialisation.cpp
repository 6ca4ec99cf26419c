/*
 * Verifies the built-in administrator's password before an initialisation and empties the
 * transaction or basic-data tables. Each clearing part checks the initialisation right with its
 * own refusal text and runs in one unit of work. Table names go through the catalogue before they
 * reach SQL. The administrator's worker, group, rights row and department are kept with
 * bound-value filters.
 */
#include "main/core/settings/database_initialisation.h"

#include "common/unit_of_work.h"
#include "main/core/schema/reference_data.h"
#include "main/core/security/password_check.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kAdministratorName = u"管理员"_s;
const QString kInitialiseRefusal = u"对不起,您没有权限编辑！请与系统管理员联系!"_s;

} // namespace

AdministratorCheck checkAdministratorPassword(Database& db, const QString& typed, const QString& cipherKey)
{
    QSqlQuery query =
        db.exec(u"SELECT workerid, state FROM worker WHERE workername = ?"_s, {kAdministratorName});
    // A missing administrator row is reported before any password check.
    if (!query.next()) return AdministratorCheck::Unknown;
    const QString workerId = query.value(0).toString();
    // Only an exact match of the state text counts as disabled; any other value, NULL included, is
    // treated as active.
    const bool disabled = query.value(1).toString() == u"停用"_s;
    // Releases the result set before verifyOperatorPassword queries the same database.
    query.finish();
    if (disabled) return AdministratorCheck::Disabled;
    return verifyOperatorPassword(db, workerId, typed, cipherKey) ? AdministratorCheck::Accepted
                                                                  : AdministratorCheck::WrongPassword;
}

QString administratorCheckText(AdministratorCheck check)
{
    switch (check) {
    case AdministratorCheck::Accepted:
        return {};
    case AdministratorCheck::Unknown:
        return u"用户名不存在！"_s;
    case AdministratorCheck::Disabled:
        return u"此用户已停用"_s;
    case AdministratorCheck::WrongPassword:
        return u"密码错误，请重新输入！"_s;
    }
    // Reached only for a value outside the named enumerators.
    return {};
}

void DatabaseInitialisation::deleteAll(const QStringList& tables)
{
    // Tables are emptied in list order, each name checked by the catalogue first.
    for (const QString& table : tables)
        db_.execute(u"DELETE FROM "_s + catalog_.relation(table));
}

void DatabaseInitialisation::clearTransactions()
{
    // Uses its own refusal text, not the shared no-edit text.
    RightsCheck(db_, catalog_).require(u"p_initialize_edit", kInitialiseRefusal);
    UnitOfWork work(db_);
    // Document lines go with their headers, so no line outlives its document.
    deleteAll({u"entrustoutitem"_s, u"entrustotherserver"_s, u"entrustitem"_s, u"entrustgoods"_s,
               u"workcard"_s, u"entrust"_s, u"salesecondary"_s, u"saleprimary"_s, u"stockreceivesecondary"_s,
               u"stockreceiveprimary"_s, u"requisition"_s, u"flittingsecondary"_s, u"flittingprimary"_s,
               u"moneylossoversecondary"_s, u"moneylossoverprimary"_s, u"numberlossoversecondary"_s,
               u"numberlossoverprimary"_s, u"stock"_s});
    work.commit();
}

void DatabaseInitialisation::clearBasicData()
{
    RightsCheck(db_, catalog_).require(u"p_initialize_edit", kInitialiseRefusal);
    UnitOfWork work(db_);
    deleteAll({u"cararchive"_s, u"client"_s, u"cartype"_s, u"department"_s, u"goods"_s, u"goodstype"_s,
               u"itemsecondary"_s, u"itemtype"_s, u"item"_s, u"lateclear"_s, u"otherserver"_s, u"outitem"_s,
               u"provide"_s, u"journal"_s});
    // The rights rows, workers, groups and lookup rows are pruned with bound-value filters, so the
    // administrator's entries survive while the rest of each table is cleared.
    db_.execute(u"DELETE FROM operatemanage WHERE rightsmanageid <> ?"_s, {kAdministratorGroupId});
    db_.execute(u"DELETE FROM worker WHERE workerid <> ?"_s, {kAdministratorId.toString()});
    db_.execute(u"DELETE FROM rightsgroup WHERE rightsgroup <> ?"_s, {kAdministratorName});
    db_.execute(u"DELETE FROM base WHERE department <> ?"_s, {u"系统管理"_s});
    work.commit();
}

void DatabaseInitialisation::recordDone(const QString& operatorName)
{
    // Runs outside any unit of work opened here, so the entry is written separately from the
    // clearing.
    writeJournal(db_, u"初始化程序"_s, u"成功"_s, u"用户"_s + operatorName);
}

} // namespace cl
