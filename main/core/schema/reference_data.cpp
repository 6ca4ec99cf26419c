/*
 * Writes the rows a freshly built schema needs, all through the UnitOfWork's database. These are
 * the administrator group and its rights row, the administrator worker, the department lookup row,
 * the settings row and the company row. The rights columns are read from the live catalog, while
 * the lookup columns come from systemSchema().
 */
#include "main/core/schema/reference_data.h"

#include "common/program_clock.h"
#include "main/core/services/time_id.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// INSERT of one row where `fixed` gives some columns and every other listed column gets ''.
void insertRow(Database& db, const QString& table, const QStringList& blankColumns,
               const QList<std::pair<QString, QVariant>>& fixed)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    // Fixed values are bound as parameters, and blank columns get a literal '' in the SQL. For
    // base this gives "VALUES (?, ?, '', '', …)" with only two bound values.
    for (const auto& [column, value] : fixed) {
        columns << column;
        marks << u"?"_s;
        values << value;
    }
    for (const QString& column : blankColumns) {
        columns << column;
        marks << u"''"_s;
    }
    db.execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s)),
               values);
}

} // namespace

void seedReferenceData(UnitOfWork& work, SchemaCatalog& catalog, const QString& adminPasswordHash)
{
    Database& db = work.db();
    const QString now = ProgramClock::nowText();
    const QString adminId = kAdministratorId.toString();

    // The identity column receives the id 1 explicitly.
    db.execute(u"INSERT INTO rightsgroup (id, rightsgroup, no_parent, no_id) VALUES (?, ?, NULL, 0)"_s,
               {kAdministratorGroupId, u"管理员"_s});
    // Where the dialect returns a statement, it resets the identity counter past the row just
    // written; an empty string means nothing is run.
    if (const QString reset = db.dialect().resetIdentity(u"rightsgroup"_s, u"id"_s); !reset.isEmpty())
        db.scalar(reset);

    QStringList rights;
    // Every column starting with p_, in any case, is granted, as found in the database at seeding
    // time.
    for (const QString& column : catalog.columns(u"operatemanage"))
        if (column.startsWith(u"p_"_s, Qt::CaseInsensitive)) rights << column + u" = 1"_s;
    db.execute(u"INSERT INTO operatemanage (operateid, rightsmanageid) VALUES (?, ?)"_s,
               {adminId, kAdministratorGroupId});
    db.execute(u"UPDATE operatemanage SET "_s + rights.join(u", "_s) + u" WHERE operateid = ?"_s, {adminId});

    db.execute(
        u"INSERT INTO worker (workerid, workercode, workername, department, pwd, rightsgroupid, state, "
        u"defeasance, insertdate, lasteditdate, operate, online) "
        u"VALUES (?, ?, ?, ?, ?, ?, '正常', '', ?, ?, ?, '离线')"_s,
        {adminId, adminId, u"管理员"_s, u"系统管理"_s, adminPasswordHash, kAdministratorGroupId, now, now,
         u"管理员"_s});

    // The lookup row of the department carries '' in every other lookup column.
    QStringList otherLookups;
    // Only text columns other than the key and department are listed, so the new row holds '' in
    // each of them.
    for (const SchemaColumn& c : systemSchema().findTable(u"base")->columns) {
        const bool text = c.def.type == ColumnType::Varchar || c.def.type == ColumnType::Text;
        if (text && !c.def.primaryKey && c.def.name.compare(u"department"_s, Qt::CaseInsensitive) != 0)
            otherLookups << c.def.name;
    }
    insertRow(db, catalog.relation(u"base"), otherLookups,
              {{u"id"_s, u"BASE"_s + timeBasedId()}, {u"department"_s, u"系统管理"_s}});

    // Every other settings column takes its declared default.
    db.execute(u"INSERT INTO defaultvalue (defaultvalueid) VALUES (1)"_s);
    db.execute(u"INSERT INTO company (companyid) VALUES ('2008080808')"_s);
}

} // namespace cl
