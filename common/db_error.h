#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace cl {

// A database failure carrying the statement and the driver's message, so the
// system message box can show both and nothing is swallowed.
class DbError : public std::runtime_error {
public:
    DbError(const QString& what, const QString& statement = {}, const QSqlError& error = {});

    QString message() const { return message_; }
    QString statement() const { return statement_; }
    QString driverText() const { return driverText_; }
    // The driver's own code of the failure (a SQLSTATE on PostgreSQL, an extended result code
    // on SQLite); empty when the failure did not come from the driver.
    QString nativeCode() const { return nativeCode_; }
    // Text for the detail part of an error message: driver message and statement.
    QString detail() const;

private:
    QString message_;
    QString statement_;
    QString driverText_;
    QString nativeCode_;
};

} // namespace cl
