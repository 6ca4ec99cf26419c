/*
 * Tries a connection with the given settings and reports whether it opened, whether the database
 * holds the schema_version table, and the server's list of databases. Any DbError becomes the
 * error text instead of escaping.
 */
#include "backup/backup_source.h"

#include "common/database.h"
#include "common/schema_catalog.h"
#include "common/server_catalog.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace cl {

SourceProbe probeDatabase(const ConnectionSettings& settings, const QString& programDir)
{
    SourceProbe probe;
    try {
        Database db(settings, programDir, u"probe-%1"_s.arg(QRandomGenerator::global()->generate()));
        probe.connected = true;
        probe.isSystemDatabase = SchemaCatalog(db).hasRelation(u"schema_version");
        probe.databases = ServerCatalog::databases(settings);
    } catch (const DbError& error) {
        probe.error = error.detail().isEmpty() ? error.message() : error.message() + u'\n' + error.detail();
    }
    return probe;
}

} // namespace cl
