#include "common/database_name.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace cl {

std::optional<QString> databaseNameProblem(const QString& name, Backend backend)
{
    // Letters, digits and underscores, starting with a letter or underscore; PostgreSQL keeps
    // names to 63 bytes. An SQLite file may carry an extension of letters and digits.
    static const QRegularExpression server(u"^[A-Za-z_][A-Za-z0-9_]{0,62}$"_s);
    static const QRegularExpression file(u"^[A-Za-z_][A-Za-z0-9_]{0,62}(\\.[A-Za-z0-9]{1,8})?$"_s);
    if (name.isEmpty()) return u"数据库名称不能为空"_s;
    const QRegularExpression& rule = backend == Backend::Sqlite ? file : server;
    if (!rule.match(name).hasMatch())
        return u"数据库名称“%1”无效：只能由英文字母、数字和下划线组成，以字母或下划线开头，最多63个字符"_s
            .arg(name);
    return std::nullopt;
}

} // namespace cl
