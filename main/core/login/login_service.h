#pragma once

#include "common/database.h"
#include "main/core/services/current_operator.h"

#include <functional>

namespace cl {

// A refusal as the system message box shows it.
struct LoginRefusal {
    QString headline;
    QString detail;
    bool clearPassword = false;
};

// Logging in and changing one's own password, without widgets.
class LoginService {
public:
    using AddressList = std::function<QStringList()>;

    LoginService(Database& db, QString cipherKey, AddressList localAddresses);

    // Departments of the login list, in the order the database gives them.
    QStringList departments();
    // Live operators of a department.
    QStringList operatorsOf(const QString& department);

    // Runs the checks in order (version gate, empty name, unknown name, disabled account,
    // password); the first that fails is returned. On success the operator becomes the
    // current operator, is marked online with this workstation's addresses and the journal
    // records the login, all in one transaction.
    std::optional<LoginRefusal> logIn(const QString& operatorName, const QString& password);

    // Marks the current operator offline and records the exit.
    void logOut();

    enum class PasswordChange { Changed, WrongOldPassword, Mismatch };
    // The current operator changes his own password; it is stored as a salted hash.
    PasswordChange changeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                     const QString& confirmation);

private:
    Database& db_;
    QString cipherKey_;
    AddressList localAddresses_;
};

} // namespace cl
