/*
 * Runs the same cl::Database checks against each configured backend through the parameterized
 * fixture cl::test::DatabaseTest, which provides db() and scratch(). CL_INSTANTIATE_FOR_BACKENDS
 * creates one instance of every TEST_P per backend. The checks cover exact NUMERIC round trips,
 * bound parameters, empty text versus NULL, error details, server time, the dialect helpers and
 * reopening. Two plain tests then check WAL mode and the data folder for SQLite, and a PostgreSQL
 * login with a password full of separators and quotes.
 */
#include "common/database.h"
#include "common/money.h"
#include "tests/support/test_database.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// This empty subclass gives the parameterized suite its own name for TEST_P and for the
// instantiation macro.
class DatabaseTest : public cl::test::DatabaseTest {};

TEST_P(DatabaseTest, NumericValuesComeBackExactly)
{
    db().execute(u"CREATE TABLE amounts (id INTEGER, amount NUMERIC(19,4), qty NUMERIC(15,2))"_s);
    const struct {
        QString amount;
        QString qty;
    } rows[] = {{u"1234.5678"_s, u"0.10"_s}, {u"-0.0050"_s, u"3.00"_s}, {u"99999999.9999"_s, u"12.35"_s}};
    int id = 0;
    for (const auto& row : rows)
        db().execute(u"INSERT INTO amounts VALUES (?, ?, ?)"_s, {++id, row.amount, row.qty});

    QSqlQuery query = db().exec(u"SELECT amount, qty FROM amounts ORDER BY id"_s);
    for (const auto& row : rows) {
        ASSERT_TRUE(query.next());
        // Both sides are Money values, and the expected one is parsed from the same text that was
        // inserted.
        EXPECT_EQ(cl::Money::fromSqlValue(query.value(0)), *cl::Money::parse(row.amount));
        EXPECT_EQ(cl::Money::fromSqlValue(query.value(1)), *cl::Money::parse(row.qty));
    }
}

TEST_P(DatabaseTest, BoundValuesNeverBecomeSql)
{
    db().execute(u"CREATE TABLE notes (text VARCHAR(200))"_s);
    // The text holds a quote, a statement separator and a comment marker; had it been spliced into
    // the SQL, the table would be gone or the count would differ.
    const QString hostile = u"x'); DROP TABLE notes; --"_s;
    db().execute(u"INSERT INTO notes VALUES (?)"_s, {hostile});
    EXPECT_EQ(db().scalar(u"SELECT text FROM notes WHERE text = ?"_s, {hostile}).toString(), hostile);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM notes"_s).toInt(), 1);
}

TEST_P(DatabaseTest, EmptyTextsAreStoredAsEmptyAndNullOnlyWhenAskedFor)
{
    db().execute(u"CREATE TABLE flags (id INTEGER, flag VARCHAR(4))"_s);
    // A null QString binds as empty text, while an invalid QVariant binds as SQL NULL; each count
    // query matches exactly one of the two rows.
    db().execute(u"INSERT INTO flags VALUES (1, ?)"_s, {QString()});
    db().execute(u"INSERT INTO flags VALUES (2, ?)"_s, {QVariant()});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM flags WHERE flag = ''"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM flags WHERE flag IS NULL"_s).toInt(), 1);
}

TEST_P(DatabaseTest, FailureCarriesStatementAndDriverMessage)
{
    const QString statement = u"SELECT no_such_column FROM no_such_table"_s;
    try {
        db().exec(statement);
        // Reached only if exec does not throw.
        FAIL() << "no error";
    } catch (const cl::DbError& error) {
        EXPECT_EQ(error.statement(), statement);
        EXPECT_FALSE(error.driverText().isEmpty());
        // detail() must include the failing statement, besides the driver's own message.
        EXPECT_TRUE(error.detail().contains(statement));
    }
}

TEST_P(DatabaseTest, ServerTimeIsTheServersLocalTime)
{
    const QDateTime server = db().serverTime();
    // Compares with the client's local clock, so the check passes only when the server's clock and
    // time zone agree with the client's within five seconds.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(DatabaseTest, CaseInsensitiveLikeAndStringAggregate)
{
    db().execute(u"CREATE TABLE names (grp INTEGER, name VARCHAR(50))"_s);
    for (const QString& name : {u"Brake"_s, u"brake pad"_s, u"Oil"_s})
        db().execute(u"INSERT INTO names VALUES (1, ?)"_s, {name});
    const cl::SqlDialect& d = db().dialect();
    // likeIgnoringCase builds a condition with a placeholder for the pattern; '%BRAKE%' matches
    // 'Brake' and 'brake pad' but not 'Oil', which gives 2.
    EXPECT_EQ(
        db().scalar(u"SELECT COUNT(*) FROM names WHERE "_s + d.likeIgnoringCase(u"name"_s), {u"%BRAKE%"_s})
            .toInt(),
        2);
    const QString joined = db().scalar(u"SELECT "_s + d.stringAggregate(u"name"_s, u',') +
                                       u" FROM (SELECT name FROM names ORDER BY "
                                       u"name) AS sorted"_s)
                               .toString();
    // Sorting the parts means the check does not depend on the aggregate's order;
    // QStringList::sort is case-sensitive, so 'Oil' comes before 'brake pad'.
    QStringList parts = joined.split(u',');
    parts.sort();
    EXPECT_EQ(parts, (QStringList{u"Brake"_s, u"Oil"_s, u"brake pad"_s}));
}

TEST_P(DatabaseTest, ReopensAfterTheConnectionWasClosed)
{
    // Closing the underlying handle makes ping fail, and reopen must then connect again with the
    // same settings.
    db().handle().close();
    EXPECT_FALSE(db().ping());
    db().reopen();
    EXPECT_TRUE(db().ping());
}

TEST_P(DatabaseTest, MissingDatabaseIsAConnectionFailure)
{
    cl::ConnectionSettings settings = scratch().settings();
    // The random suffix makes a clash with an existing database unlikely, and Open::ExistingOnly
    // makes the constructor throw instead of creating the database.
    settings.databaseName = u"missing_%1"_s.arg(QRandomGenerator::global()->generate());
    EXPECT_THROW(
        cl::Database(settings, scratch().programDir(), u"missing"_s, cl::Database::Open::ExistingOnly),
        cl::DbError);
}

CL_INSTANTIATE_FOR_BACKENDS(DatabaseTest);

TEST(SqliteDatabase, RunsInWalModeAndCreatesTheDataFolder)
{
    cl::test::ScratchDatabase scratch(cl::Backend::Sqlite);
    const auto db = scratch.connect(u"wal"_s);
    EXPECT_EQ(db->scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // With no dataPath set, the file lives in the data folder under the program directory, and
    // that folder is created when the connection opens.
    EXPECT_TRUE(db->sqliteFile().startsWith(scratch.programDir() + u"/data/"_s));
}

// The password travels to the server as a parameter of its own: ';', quotes, blanks and
// backslashes cannot break the connection or change what it means.
TEST(PostgresDatabase, PasswordWithSeparatorsAndQuotesConnects)
{
    if (cl::test::skipWithoutServer(cl::Backend::Postgres)) GTEST_SKIP() << "no PostgreSQL test server";
    const auto server = cl::test::PostgresServer::fromEnvironment();
    // The new role logs in with a password, which needs a TCP port that accepts password login.
    ASSERT_GT(server->tcpPort, 0) << "the test server offers no password login";

    cl::test::ScratchDatabase scratch(cl::Backend::Postgres);
    const QString role = u"clerk_%1"_s.arg(QRandomGenerator::global()->generate());
    const QString password = u"p;w'x\" y\\z;Data Source=evil"_s;
    {
        const auto admin = scratch.connect(u"admin"_s);
        QString literal = password;
        // Quotes are doubled only for the SQL literal in this admin statement; the later
        // connection gets the raw password.
        literal.replace(u"'"_s, u"''"_s);
        admin->execute(u"CREATE ROLE %1 LOGIN PASSWORD '%2'"_s.arg(role, literal));
    }
    cl::ConnectionSettings settings = scratch.settings();
    settings.serverName = u"127.0.0.1,%1"_s.arg(server->tcpPort);
    settings.userName = role;
    settings.password = password;
    {
        cl::Database db(settings, scratch.programDir(), u"clerk"_s);
        EXPECT_EQ(db.scalar(u"SELECT current_user"_s).toString(), role);
    }
    // A wrong password must fail, which shows that the first login really checked the password.
    settings.password = u"p"_s;
    EXPECT_THROW(cl::Database(settings, scratch.programDir(), u"wrong"_s), cl::DbError);
}

} // namespace
