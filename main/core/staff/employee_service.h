#pragma once

#include "common/schema_catalog.h"
#include "main/core/services/refusal.h"
#include "main/core/staff/employee.h"

#include <optional>

namespace cl {

inline const QString kEmployeeJournalModule = QStringLiteral("员工资料");

// Reads, saves and voids employees. Every write checks the operator's right itself, runs in one
// transaction with its journal row, and throws DbError when the database refuses it.
class EmployeeService {
public:
    EmployeeService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // The live employee with this id; nullopt when there is none.
    std::optional<Employee> load(const QString& id);
    // The names of the live employees, in the order they were added; `atWorkOnly`: only those
    // whose state is "正常" (a sales clerk is one at work).
    QStringList liveNames(bool atWorkOnly);

    // Adds a new employee with a password (stored only as a salted hash); `employee.id` then holds
    // the new id. The first check that fails is thrown as a Refusal (a PasswordRefusal when the
    // passwords must be typed again). A failed write leaves a "失败" journal row and is thrown on.
    void add(Employee& employee, const QString& password, const QString& confirmation);
    // Saves the changes to an existing employee; his password is not touched here.
    void change(const Employee& employee);

    // Voids an employee; the built-in administrator is refused. Throws DbError.
    void voidEmployee(const QString& id);

private:
    void checkCommonFields(const Employee& employee, const QString& ownId);
    void writeEmployee(const Employee& employee, const QString& passwordHash, bool adding);
    void journalFailure();

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
