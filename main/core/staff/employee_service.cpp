/*
 * Validates, stores and voids employee rows in the worker table; a row counts as live while its
 * defeasance column is empty. add and change each check the edit right, the required fields and
 * the uniqueness of name and code. They then hand a field list to writeEmployee, which writes the
 * row and its journal entry in one unit of work. A failed write is followed by a separate "失败"
 * journal row before the exception is rethrown. The built-in administrator keeps its name and
 * rights group and cannot be voided.
 */
#include "main/core/staff/employee_service.h"

#include "common/column_texts.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/schema/reference_data.h"
#include "main/core/security/password_hash.h"
#include "main/core/security/password_rule.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/date_columns.h"
#include "main/core/services/journal.h"
#include "main/core/services/record_voiding.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kEditKey = u"p_worker_edit"_s;
const QString kAdministratorName = u"管理员"_s;

Refusal incomplete()
{
    return Refusal(u"请完整输入"_s, u"红色字体为必填项"_s);
}

} // namespace

QStringList EmployeeService::liveNames(bool atWorkOnly)
{
    return firstColumnTexts(
        db_.exec(u"SELECT workername FROM worker WHERE defeasance = ''%1 ORDER BY workerid"_s.arg(
            atWorkOnly ? u" AND state = '正常'"_s : QString())));
}

std::optional<Employee> EmployeeService::load(const QString& id)
{
    QSqlQuery row = db_.exec(u"SELECT workerid, workercode, workername, sex, idcard, birthday, comedate, "
                             u"w_position, department, tel, cellphone, address, remark, rightsgroupid, state "
                             u"FROM worker WHERE workerid = ? AND defeasance = ''"_s,
                             {id});
    // A missing or voided id gives nullopt, which change and voidEmployee report as
    // "该员工已不存在或已被删除".
    if (!row.next()) return std::nullopt;
    Employee e;
    e.id = row.value(u"workerid"_s).toString();
    e.code = row.value(u"workercode"_s).toString();
    e.name = row.value(u"workername"_s).toString();
    e.sex = row.value(u"sex"_s).toString();
    e.idCard = row.value(u"idcard"_s).toString();
    e.birthday = dateOf(row.value(u"birthday"_s));
    e.joined = dateOf(row.value(u"comedate"_s));
    e.position = row.value(u"w_position"_s).toString();
    e.department = row.value(u"department"_s).toString();
    e.tel = row.value(u"tel"_s).toString();
    e.cellphone = row.value(u"cellphone"_s).toString();
    e.address = row.value(u"address"_s).toString();
    e.remark = row.value(u"remark"_s).toString();
    e.rightsGroupId = row.value(u"rightsgroupid"_s).toInt();
    e.state = row.value(u"state"_s).toString();
    return e;
}

void EmployeeService::checkCommonFields(const Employee& employee, const QString& ownId)
{
    // A rights group id of 0 or below counts as not chosen.
    if (employee.name.trimmed().isEmpty() || employee.code.trimmed().isEmpty() ||
        employee.department.trimmed().isEmpty() || employee.rightsGroupId <= 0)
        throw incomplete();
    // Voided employees keep their names and numbers: a login name is never given twice.
    const auto taken = [this, &ownId](const QString& column, const QString& value) {
        // The query has no defeasance condition, so voided rows also block a name or code; ownId
        // excludes the employee's own row when changing, while add passes an empty id.
        return db_
            .scalar(u"SELECT 1 FROM worker WHERE %1 = ? AND workerid <> ? LIMIT 1"_s.arg(column),
                    {value.trimmed(), ownId})
            .isValid();
    };
    if (taken(u"workername"_s, employee.name)) throw Refusal(u"员工姓名已经存在"_s);
    if (taken(u"workercode"_s, employee.code)) throw Refusal(u"员工编号已经存在"_s);
}

void EmployeeService::add(Employee& employee, const QString& password, const QString& confirmation)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    // Repeats the required-field test of checkCommonFields with the two password fields added, so
    // an empty password is reported as incomplete before the mismatch and rule checks run.
    if (employee.name.trimmed().isEmpty() || employee.code.trimmed().isEmpty() ||
        employee.department.trimmed().isEmpty() || employee.rightsGroupId <= 0 || password.isEmpty() ||
        confirmation.isEmpty())
        throw incomplete();
    // Surrounding spaces are ignored when comparing and hashing, but the rule check sees the
    // password as typed.
    if (password.trimmed() != confirmation.trimmed())
        throw PasswordRefusal(u"两次输入的密码不相同，请重新输入！"_s);
    if (const std::optional<QString> violation = passwordRuleViolation(password))
        throw PasswordRefusal(*violation);
    checkCommonFields(employee, QString());
    // The slow hash is computed before the transaction, so no other workstation waits for it.
    const QString hash = hashPassword(password.trimmed());
    // The id is set on the caller's employee before the write, so it stays set even when the write
    // throws.
    employee.id = u"YG"_s + timeBasedId();
    writeEmployee(employee, hash, true);
}

void EmployeeService::change(const Employee& employee)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    const std::optional<Employee> stored = load(employee.id);
    if (!stored) throw Refusal(u"该员工已不存在或已被删除"_s);
    checkCommonFields(employee, employee.id);
    // The built-in administrator keeps his login name and his rights group.
    if (stored->name == kAdministratorName && employee.name.trimmed() != kAdministratorName)
        throw Refusal(u"员工:管理员的姓名不能修改"_s);
    if (employee.id == kAdministratorId && employee.rightsGroupId != stored->rightsGroupId)
        throw Refusal(u"员工:管理员的权限组不能修改"_s);
    writeEmployee(employee, QString(), false);
}

void EmployeeService::writeEmployee(const Employee& e, const QString& passwordHash, bool adding)
{
    const QString now = ProgramClock::nowText();
    // This order matches the column lists of both statements below: the INSERT appends id, hash
    // and insert time, and the UPDATE appends only the id for its WHERE clause.
    const QVariantList fields{e.code.trimmed(),
                              e.name.trimmed(),
                              e.sex,
                              e.idCard,
                              dateValue(e.birthday),
                              dateValue(e.joined),
                              e.position,
                              e.department,
                              e.tel,
                              e.cellphone,
                              e.address,
                              e.remark,
                              e.rightsGroupId,
                              e.state,
                              now,
                              CurrentOperator::name()};
    try {
        // The row and its journal entry commit together; the UPDATE touches only a live row.
        UnitOfWork work(db_);
        if (adding) {
            db_.execute(u"INSERT INTO worker (workercode, workername, sex, idcard, birthday, comedate, "
                        u"w_position, department, tel, cellphone, address, remark, rightsgroupid, state, "
                        u"lasteditdate, operate, workerid, pwd, insertdate, defeasance) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                        fields + QVariantList{e.id, passwordHash, now});
            writeJournal(db_, kEmployeeJournalModule, u"增加"_s, u"增加员工"_s + e.name.trimmed());
        } else {
            db_.execute(
                u"UPDATE worker SET workercode = ?, workername = ?, sex = ?, idcard = ?, birthday = ?, "
                u"comedate = ?, w_position = ?, department = ?, tel = ?, cellphone = ?, address = ?, "
                u"remark = ?, rightsgroupid = ?, state = ?, lasteditdate = ?, operate = ? "
                u"WHERE workerid = ? AND defeasance = ''"_s,
                fields + QVariantList{e.id});
            writeJournal(db_, kEmployeeJournalModule, u"修改"_s, u"修改员工"_s + e.name.trimmed());
        }
        work.commit();
    } catch (...) {
        // The unit above has already left scope when the handler runs, so the failure row is
        // written in a unit of its own before the original exception is rethrown.
        journalFailure();
        throw;
    }
}

void EmployeeService::journalFailure()
{
    // The failure itself is what the user must see; a journal that cannot be written either
    // must not hide it.
    try {
        UnitOfWork work(db_);
        writeJournal(db_, kEmployeeJournalModule, u"失败"_s, u"异常"_s);
        work.commit();
    } catch (const DbError&) {
    }
}

void EmployeeService::voidEmployee(const QString& id)
{
    RightsCheck(db_, catalog_).require(kEditKey);
    if (id == kAdministratorId) throw Refusal(u"对不起！员工:管理员是系统固有，不能被删除"_s);
    // A missing live row and a false result from voidRecord are reported the same way.
    if (!load(id) ||
        !RecordVoiding(db_, catalog_).voidRecord(kEditKey, {u"worker"_s, u"workerid"_s, {}, {}}, id))
        throw Refusal(u"该员工已不存在或已被删除"_s);
}

} // namespace cl
