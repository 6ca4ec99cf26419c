#include "common/database.h"

#include "common/database_name.h"
#include "common/server_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

constexpr int kSqliteBusyTimeoutMs = 20000;
constexpr int kConnectTimeoutSeconds = 5;
// A pulled cable must show up within about ten seconds, not after the system's TCP timeouts
// (minutes): keepalive probes on an idle connection, and a bound on unacknowledged data.
const QString kPostgresConnectOptions =
    u"connect_timeout=%1;keepalives=1;keepalives_idle=5;"
    u"keepalives_interval=2;keepalives_count=2;tcp_user_timeout=9000"_s.arg(kConnectTimeoutSeconds);

} // namespace

Database::Database(const ConnectionSettings& settings, const QString& programDir,
                   const QString& connectionName, Open mode)
    : settings_(settings)
    , programDir_(programDir)
    , dialect_(settings.backend)
    , name_(connectionName)
{
    if (settings.backend == Backend::Sqlite) sqliteFile_ = settings.sqliteFile(programDir);
    openConnection(mode);
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(name_, false);
}

void Database::openConnection(Open mode)
{
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect_.driverName(), name_);
    if (!db.isValid()) throw DbError(u"数据库驱动 %1 不可用"_s.arg(dialect_.driverName()));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);

    if (dialect_.backend() == Backend::Sqlite) {
        const QFileInfo file(sqliteFile_);
        if (!file.exists() && mode == Open::ExistingOnly)
            throw DbError(u"数据库文件不存在: %1"_s.arg(sqliteFile_));
        if (!file.exists() && !QDir().mkpath(file.absolutePath()))
            throw DbError(u"无法创建数据目录: %1"_s.arg(file.absolutePath()));
        db.setDatabaseName(sqliteFile_);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(kSqliteBusyTimeoutMs));
    } else {
        // An all-digit name is no host name (it is the "not set up" value "1", which resolvers
        // would turn into an address such as 0.0.0.1): fail without touching the network.
        const QString host = settings_.host();
        if (!host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit(); }))
            throw DbError(u"服务器名无效: %1"_s.arg(host));
        // Each value goes to the driver as its own parameter, so ';', quotes or spaces in
        // a password cannot change the meaning of the connection.
        db.setHostName(host);
        if (settings_.port() > 0) db.setPort(settings_.port());
        db.setUserName(settings_.userName);
        db.setPassword(settings_.password);
        db.setDatabaseName(settings_.databaseName);
        db.setConnectOptions(kPostgresConnectOptions);
    }
    if (!db.open()) throw DbError(u"无法连接数据库"_s, {}, db.lastError());
    ++generation_;
    lostUnits_ += transactionDepth_;
    transactionDepth_ = 0;
    failedLevel_ = -1;
    // Directly on the new connection: units left on the old one refuse statements of their own.
    for (const QString& statement : dialect_.sessionSetup()) {
        QSqlQuery setup(db);
        if (!setup.exec(statement)) throw DbError(u"SQL语句执行失败"_s, statement, setup.lastError());
    }
}

void Database::checkNoLostUnits(const QString& sql) const
{
    if (lostUnits_ > 0) throw DbError(u"数据库连接已重新建立，未完成的保存已放弃，请重新操作"_s, sql);
}

void Database::noteFailure()
{
    if (transactionDepth_ == 0) return;
    const int innermost = transactionDepth_ - 1;
    if (failedLevel_ < 0 || innermost < failedLevel_) failedLevel_ = innermost;
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params)
{
    checkNoLostUnits(sql);
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    // Statements without values run directly: PostgreSQL cannot prepare SET, BEGIN or LOCK.
    if (params.isEmpty()) {
        if (!query.exec(sql)) {
            noteFailure();
            throw DbError(u"SQL语句执行失败"_s, sql, query.lastError());
        }
        return query;
    }
    if (!query.prepare(sql)) {
        noteFailure();
        throw DbError(u"SQL语句错误"_s, sql, query.lastError());
    }
    for (const QVariant& value : params) {
        // Texts are stored as '' when empty (lists compare flags and names with ''): a null
        // QString binds as ''. SQL NULL is asked for with an invalid QVariant.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(u""_s);
        else
            query.addBindValue(value);
    }
    if (!query.exec()) {
        noteFailure();
        throw DbError(u"SQL语句执行失败"_s, sql, query.lastError());
    }
    return query;
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(sql, params);
    QVariant value = query.next() ? query.value(0) : QVariant();
    query.finish();
    return value;
}

bool Database::ping()
{
    QSqlDatabase db = handle();
    if (!db.isOpen()) return false;
    QSqlQuery query(db);
    const bool ok = query.exec(u"SELECT 1"_s) && query.next();
    query.finish();
    return ok;
}

void Database::reopen()
{
    {
        QSqlDatabase db = handle();
        if (db.isOpen()) db.close();
    }
    openConnection(Open::ExistingOnly);
    // A copy: a listener may remove itself.
    const auto listeners = reopenListeners_;
    for (const auto& [handle, listener] : listeners)
        listener();
}

void Database::refreshPlannerStatistics()
{
    QSqlDatabase db = handle();
    if (!db.isOpen() || transactionDepth_ > 0 || lostUnits_ > 0) return;
    for (const QString& statement : dialect_.plannerStatisticsRefresh())
        QSqlQuery(db).exec(statement); // best effort: the statistics only speed queries up
}

int Database::addReopenListener(std::function<void()> listener)
{
    const int handle = ++nextListenerHandle_;
    reopenListeners_.emplace(handle, std::move(listener));
    return handle;
}

void Database::removeReopenListener(int handle)
{
    reopenListeners_.erase(handle);
}

void Database::createServerDatabase(const ConnectionSettings& settings)
{
    if (settings.backend != Backend::Postgres) return;
    ConnectionSettings maintenance = settings;
    maintenance.databaseName = u"postgres"_s;
    const QString name = settings.databaseName.trimmed();
    if (const auto problem = databaseNameProblem(name, settings.backend)) throw DbError(*problem);
    Database server(maintenance, {}, u"maintenance"_s);
    // Asked, not inferred from a failed CREATE: a creation can fail for many other reasons.
    if (server.scalar(ServerCatalog::existsQuery(), {name}).isValid())
        throw DbError(u"数据库“%1”已经存在"_s.arg(name));
    server.execute(u"CREATE DATABASE "_s + SqlDialect::quoted(name) +
                   u" ENCODING 'UTF8' TEMPLATE template0"_s);
}

QDateTime Database::serverTime()
{
    const QString text = scalar(dialect_.serverClockQuery()).toString();
    const QDateTime time = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss.zzz"_s);
    if (!time.isValid()) throw DbError(u"无法读取服务器时间"_s, dialect_.serverClockQuery());
    return time;
}

} // namespace cl
