/*
 * Checks and records operator sessions against the base, worker and defaultvalue tables. The login
 * lists are read on their own. logIn runs every refusal check and the password check before it
 * opens a UnitOfWork; it then marks the operator online, journals and commits, and only after that
 * sets CurrentOperator. markOffline and recordExit each commit a unit of their own, and both do
 * nothing while no operator is current. changeOwnPassword returns operator mistakes as a result
 * instead of throwing, and writes only after every check has passed.
 */
#include "main/core/login/login_service.h"

#include "common/unit_of_work.h"
#include "main/core/security/password_check.h"
#include "main/core/security/password_hash.h"
#include "main/core/security/password_rule.h"
#include "main/core/services/journal.h"
#include "main/core/update/version.h"

using namespace Qt::StringLiterals;

namespace cl {

LoginService::LoginService(Database& db, QString cipherKey, AddressList localAddresses)
    : db_(db)
    , cipherKey_(std::move(cipherKey))
    , localAddresses_(std::move(localAddresses))
{}

QStringList LoginService::departments()
{
    QStringList list;
    try {
        // The query has no DISTINCT, so a department stored on several base rows appears that many
        // times.
        QSqlQuery query = db_.exec(u"SELECT department FROM base WHERE department <> ''"_s);
        while (query.next())
            list << query.value(0).toString();
    } catch (const DbError&) {
        // The list stays empty; the operator can still type a name.
    }
    return list;
}

QStringList LoginService::operatorsOf(const QString& department)
{
    QStringList list;
    // The department is trimmed before matching, and only rows with an empty defeasance count, the
    // same filter logIn uses.
    QSqlQuery query = db_.exec(u"SELECT workername FROM worker WHERE department = ? AND defeasance = ''"_s,
                               {department.trimmed()});
    while (query.next())
        list << query.value(0).toString();
    return list;
}

void LoginService::logIn(const QString& operatorName, const QString& password)
{
    const QVariant recorded =
        db_.scalar(u"SELECT VersionNumber FROM defaultvalue WHERE defaultvalueid = 1"_s);
    // An invalid scalar counts as 0, so a missing version row refuses no program of version 0 or
    // more. With a recorded 7, version 6 is refused and version 7 passes.
    if (kProgramVersion < (recorded.isValid() ? recorded.toInt() : 0))
        throw Refusal(u"当前软件版本较低，请升级成新版本后再登录"_s,
                      u"让电脑连网即可在线升级！,如果电脑已经可以上网，打开软件后稍等片刻会有升级提示"_s);
    const QString name = operatorName.trimmed();
    if (name.isEmpty()) throw Refusal(u"用户名不能为空！"_s);

    // Only the first row is read, so when several live operators share a name, the one that comes
    // first by workerid logs in.
    QSqlQuery row = db_.exec(u"SELECT workerid, workername, state, pwd FROM worker "
                             u"WHERE workername = ? AND defeasance = '' ORDER BY workerid"_s,
                             {name});
    if (!row.next()) throw Refusal(u"用户名不存在！"_s);
    const Operator op{row.value(0).toString(), row.value(1).toString()};
    const QString state = row.value(2).toString();
    const QString stored = row.value(3).toString();
    // Releases the result set before the password check and the writes that follow.
    row.finish();
    // This check comes before the password, so a disabled account is refused whatever password is
    // typed.
    if (state == u"停用"_s) throw Refusal(u"此用户已停用"_s);

    // The slow hash check runs before the write lock is taken.
    const PasswordVerdict verdict = checkStoredPassword(stored, password, cipherKey_);
    if (!verdict.accepted) throw PasswordRefusal(u"密码错误，请重新输入！"_s);
    QString addresses;
    // Each address is followed by CRLF, so two addresses A and B give "A\r\nB\r\n". An empty list
    // leaves localip empty.
    for (const QString& address : localAddresses_())
        addresses += address + u"\r\n"_s;

    UnitOfWork work(db_);
    if (verdict.replacement) {
        // An older stored form gives way to a hash, unless the password was changed meanwhile.
        db_.execute(u"UPDATE worker SET pwd = ? WHERE workerid = ? AND pwd = ?"_s,
                    {*verdict.replacement, op.id, stored});
    }
    db_.execute(u"UPDATE worker SET online = '在线', localip = ? WHERE workerid = ?"_s, {addresses, op.id});
    writeJournalFor(db_, op.id, u"用户登录"_s, u"成功"_s, u"用户："_s + op.name);
    work.commit();
    // Any throw above leaves the previous current operator in place.
    CurrentOperator::set(op);
}

void LoginService::markOffline()
{
    const Operator op = CurrentOperator::get();
    if (op.id.isEmpty()) return;
    UnitOfWork work(db_);
    db_.execute(u"UPDATE worker SET online = '离线', localip = '' WHERE workerid = ?"_s, {op.id});
    work.commit();
}

void LoginService::recordExit()
{
    const Operator op = CurrentOperator::get();
    if (op.id.isEmpty()) return;
    UnitOfWork work(db_);
    writeJournal(db_, u"用户退出系统"_s, u"成功"_s, u"用户："_s + op.name);
    work.commit();
}

LoginService::PasswordChangeResult LoginService::changeOwnPassword(const QString& oldPassword,
                                                                   const QString& newPassword,
                                                                   const QString& confirmation)
{
    const Operator op = CurrentOperator::get();
    const QString stored =
        db_.scalar(u"SELECT pwd FROM worker WHERE workerid = ? AND defeasance = ''"_s, {op.id}).toString();
    // Failures are returned in this order: wrong old password, then a confirmation mismatch, then
    // the rule. Only the first failure is reported.
    if (!checkStoredPassword(stored, oldPassword, cipherKey_).accepted)
        return {PasswordChange::WrongOldPassword, u"原密码错误，请重新输入"_s};
    if (newPassword.trimmed() != confirmation.trimmed())
        return {PasswordChange::Mismatch, u"两次密码不同，请重新输入"_s};
    if (const std::optional<QString> violation = passwordRuleViolation(newPassword))
        return {PasswordChange::BreaksRule, *violation};
    // The confirmation comparison and the hash both use trimmed text, while the rule check sees
    // newPassword as typed.
    const QString hash = hashPassword(newPassword.trimmed());

    UnitOfWork work(db_);
    db_.execute(u"UPDATE worker SET pwd = ? WHERE workerid = ?"_s, {hash, op.id});
    writeJournal(db_, u"密码修改"_s, u"成功"_s, QString());
    work.commit();
    return {PasswordChange::Changed, u"密码修改成功！"_s};
}

} // namespace cl
