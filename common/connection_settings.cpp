#include "common/connection_settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The port follows the last ',' (as workstations used to write it) or the last ':' unless the
// server is a socket folder or an IPv6 address.
qsizetype portSeparator(const QString& server)
{
    const qsizetype comma = server.lastIndexOf(u',');
    if (comma >= 0) return comma;
    if (server.startsWith(u'/') || server.count(u':') != 1) return -1;
    return server.lastIndexOf(u':');
}

} // namespace

QString ConnectionSettings::host() const
{
    const QString server = serverName.trimmed();
    const qsizetype sep = portSeparator(server);
    return (sep >= 0 ? server.left(sep) : server).trimmed();
}

int ConnectionSettings::port() const
{
    const QString server = serverName.trimmed();
    const qsizetype sep = portSeparator(server);
    if (sep < 0) return -1;
    bool ok = false;
    const int value = server.mid(sep + 1).trimmed().toInt(&ok);
    return ok && value > 0 && value < 65536 ? value : -1;
}

QString ConnectionSettings::sqliteFile(const QString& programDir) const
{
    const QString folder = dataPath.trimmed().isEmpty()
                               ? QDir(programDir).filePath(u"data"_s)
                               : QDir(programDir).absoluteFilePath(dataPath.trimmed());
    // Only a file name: the database always lives inside its data folder.
    QString name = QFileInfo(databaseName.trimmed()).fileName();
    if (name.isEmpty()) name = u"1"_s;
    if (!name.contains(u'.')) name += u".db"_s;
    return QDir(folder).filePath(name);
}

} // namespace cl
