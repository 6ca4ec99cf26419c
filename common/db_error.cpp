/*
 * Builds a DbError whose exception text joins the message with the driver's text, while detail()
 * lists the driver text and the statement.
 */
#include "common/db_error.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace cl {

DbError::DbError(const QString& what, const QString& statement, const QSqlError& error)
    : std::runtime_error((what + u": "_s + error.text()).toStdString())
    , message_(what)
    , statement_(statement)
    , driverText_(error.text().trimmed())
    , nativeCode_(error.nativeErrorCode())
{}

QString DbError::detail() const
{
    QStringList parts;
    // Each empty part is skipped, so neither leaves a blank line.
    if (!driverText_.isEmpty()) parts << driverText_;
    if (!statement_.isEmpty()) parts << statement_;
    return parts.join(u'\n');
}

} // namespace cl
