/*
 * Checks how cl::cellText turns a raw column value into the text a grid shows, for each cell kind:
 * decimals rounded half to even, dates as ISO text, flags as a check mark, text kept as typed, and
 * empty for null. A table of cases covers the shapes drivers hand over, such as numeric text,
 * reals and integers. A second test builds one table on each backend from the dialect's column
 * types, opens a query in PagedListModel and checks the texts and horizontal alignment the model
 * reports, so both backends read the same.
 */
#include "common/schema_catalog.h"
#include "main/core/framework/grid/cell_format.h"
#include "main/core/framework/grid/paged_list_model.h"
#include "tests/support/test_database.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

TEST(CellFormat, EachKindHasOneText)
{
    // One row of the table: the raw value as a driver may hand it over, the column's kind, the
    // decimals a Decimal kind shows, and the text the grid must show.
    struct Case {
        QVariant value;
        cl::CellKind kind;
        int decimals;
        QString expected;
    };
    // Single-digit hours, minutes and seconds check that the time parts are zero-padded.
    const QDateTime when(QDate(2012, 2, 16), QTime(9, 5, 7));
    const std::vector<Case> cases = {
        {u"12.5000"_s, cl::CellKind::Decimal, 2, u"12.50"_s},  // PostgreSQL's numeric text
        {12.5, cl::CellKind::Decimal, 2, u"12.50"_s},          // SQLite's real
        {qlonglong(12), cl::CellKind::Decimal, 2, u"12.00"_s}, // SQLite keeps 12.0 as an integer
        {u"0.125"_s, cl::CellKind::Decimal, 2, u"0.12"_s},     // halves to even
        {u"0.135"_s, cl::CellKind::Decimal, 2, u"0.14"_s},
        {u"-3.5"_s, cl::CellKind::Decimal, 3, u"-3.500"_s},
        {u"n/a"_s, cl::CellKind::Decimal, 2, u"n/a"_s}, // not a number: as it is
        {QVariant(), cl::CellKind::Decimal, 2, u""_s},
        {qlonglong(42), cl::CellKind::Integer, 2, u"42"_s},
        {when, cl::CellKind::DateTime, 2, u"2012-02-16 09:05:07"_s},
        {u"2012-02-16 09:05:07"_s, cl::CellKind::DateTime, 2, u"2012-02-16 09:05:07"_s},
        {when, cl::CellKind::Date, 2, u"2012-02-16"_s},
        {u"2012-02-16 09:05:07"_s, cl::CellKind::Date, 2, u"2012-02-16"_s},
        {u"0012.50"_s, cl::CellKind::Text, 2, u"0012.50"_s}, // a code stays as typed
        {7.25, cl::CellKind::Text, 2, u"7.25"_s},            // an untyped expression column
        {when, cl::CellKind::Text, 2, u"2012-02-16 09:05:07"_s},
        {1, cl::CellKind::Flag, 2, u"√"_s},
        {u"1"_s, cl::CellKind::Flag, 2, u"√"_s}, // PostgreSQL's smallint as text
        {true, cl::CellKind::Flag, 2, u"√"_s},
        {0, cl::CellKind::Flag, 2, u""_s},
        {QVariant(), cl::CellKind::Flag, 2, u""_s},
    };
    // The raw value is streamed on failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(cl::cellText(c.value, c.kind, c.decimals), c.expected) << c.value.toString().toStdString();
}

class CellFormatDatabaseTest : public cl::test::DatabaseTest {};

// The same row reads the same in a grid on both backends.
TEST_P(CellFormatDatabaseTest, AGridShowsTheSameTextsOnEveryBackend)
{
    const cl::SqlDialect& dialect = db().dialect();
    // Asks the backend's dialect for its own type text, so one CREATE TABLE suits every backend.
    const auto type = [&dialect](cl::ColumnType kind, int length = 0, int scale = 0) {
        cl::ColumnDef column;
        column.type = kind;
        column.length = length;
        column.scale = scale;
        return dialect.columnType(column);
    };
    db().execute(u"CREATE TABLE cells (id INTEGER, amount %1, qty %2, made %3, code VARCHAR(20))"_s.arg(
        type(cl::ColumnType::Money), type(cl::ColumnType::Numeric, 15, 3), type(cl::ColumnType::DateTime)));
    // The second row has a NULL date, an empty code, and a 1234.125 whose third decimal is a half.
    db().execute(u"INSERT INTO cells VALUES (1, 12.5, 2, '2012-02-16 09:05:07', '0012.50'), "
                 u"(2, 1234.125, 0.5, NULL, '')"_s);
    cl::PagedListModel model(db());
    cl::ListStatement statement;
    // doubled is an expression column with no declared type, yet it is expected with two decimals
    // like amount.
    statement.sql = u"SELECT id, amount, qty, made, code, amount * 2 AS doubled FROM cells ORDER BY id"_s;
    model.open(statement);
    const auto text = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(text(0, 0), u"1"_s);
    EXPECT_EQ(text(0, 1), u"12.50"_s);
    EXPECT_EQ(text(0, 2), u"2.00"_s);
    EXPECT_EQ(text(0, 3), u"2012-02-16 09:05:07"_s);
    EXPECT_EQ(text(0, 4), u"0012.50"_s);
    EXPECT_EQ(text(0, 5), u"25.00"_s);
    EXPECT_EQ(text(1, 1), u"1234.12"_s); // halves to even
    EXPECT_EQ(text(1, 2), u"0.50"_s);
    EXPECT_EQ(text(1, 3), u""_s);
    // 1234.125 times 2 is exactly 2468.25, so no rounding is involved here.
    EXPECT_EQ(text(1, 5), u"2468.25"_s);
    const auto alignment = [&](int column) {
        // The vertical bits are masked off so only the horizontal alignment is compared.
        return model.index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignRight);
    EXPECT_EQ(alignment(0), Qt::AlignRight);
    EXPECT_EQ(alignment(4), Qt::AlignLeft);
}

// Runs the database test once per backend.
CL_INSTANTIATE_FOR_BACKENDS(CellFormatDatabaseTest);

} // namespace
