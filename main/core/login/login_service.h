#pragma once

#include "common/database.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/refusal.h"

#include <functional>

namespace cl {

// Logging in and out and changing one's own password, without widgets. Passwords are checked
// and hashed (slow on purpose) before any write begins, so no other workstation waits for that.
class LoginService {
public:
    using AddressList = std::function<QStringList()>;

    LoginService(Database& db, QString cipherKey, AddressList localAddresses);

    // Departments of the login list, in the order the database gives them.
    QStringList departments();
    // Live operators of a department. Throws DbError.
    QStringList operatorsOf(const QString& department);

    // Runs the checks in order (version gate, empty name, unknown name, disabled account,
    // password); the first that fails is thrown as a Refusal (a PasswordRefusal for a wrong
    // password). On success the operator is marked online
    // with this workstation's addresses and the journal records the login, in one transaction;
    // only once that is committed does he become the current operator. Throws DbError.
    void logIn(const QString& operatorName, const QString& password);

    // Leaving the program, in two committed steps so that what is announced in between has
    // happened: the current operator is marked offline and his addresses are cleared, then the
    // journal records the exit. Nothing happens without a current operator. Throw DbError.
    void markOffline();
    void recordExit();

    enum class PasswordChange { Changed, WrongOldPassword, Mismatch, BreaksRule };
    struct PasswordChangeResult {
        PasswordChange kind;
        QString message; // what the operator is told
    };
    // The current operator changes his own password; it is stored as a salted hash. The new
    // password follows the password rule. Throws DbError.
    PasswordChangeResult changeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                           const QString& confirmation);

private:
    Database& db_;
    QString cipherKey_;
    AddressList localAddresses_;
};

} // namespace cl
