#pragma once

#include "tests/core/settings/settings_fixture.h"

namespace cl::test {

// A catalogue test: the settings fixture (recorded questions, notices and modal windows) plus
// a way to make the database refuse writes to one table, as a failing server would.
class CatalogueTest : public SettingsWindowTest {
protected:
    // `statement` is "INSERT", "UPDATE" or "DELETE".
    void refuseWrites(const QString& table, const QString& statement)
    {
        cl::test::refuseWrites(db(), table, statement);
    }
    // The journal's results and descriptions of a module as "result:description", sorted (rows of
    // one second have no order of their own).
    QStringList journalOf(const QString& module)
    {
        return sorted(column(QStringLiteral("SELECT result || ':' || describes FROM journal WHERE modul = ?"),
                             {module}));
    }
    // Code-point order, the same on every backend and collation.
    static QStringList sorted(QStringList values)
    {
        values.sort();
        return values;
    }
};

} // namespace cl::test
