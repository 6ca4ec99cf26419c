/*
 * Describes the staff tables as TableDef values and creates them along with their indexes and
 * views. The rights table gets one Bit column per catalogue key, carrying that key's description;
 * createStaffTables records these descriptions so buildRightsTree can later place the columns.
 * seedAdministrator inserts group 1, a rights row with every key set to 1, and the administrator
 * employee, all through the caller's UnitOfWork.
 */
#include "main/core/staff/staff_schema.h"

#include "main/core/schema/column_descriptions.h"
#include "main/core/staff/rights_catalogue.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// A column of `length` characters, 50 unless given, with its type left at the ColumnDef default.
ColumnDef text(const QString& name, int length = 50, const QString& defaultSql = {})
{
    ColumnDef c;
    c.name = name;
    c.length = length;
    c.defaultSql = defaultSql;
    return c;
}

// A column of the given type with the ColumnDef default length.
ColumnDef typed(const QString& name, ColumnType type, const QString& defaultSql = {})
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    c.defaultSql = defaultSql;
    return c;
}

// A 50-character text column marked as the primary key.
ColumnDef key(const QString& name)
{
    ColumnDef c = text(name);
    c.primaryKey = true;
    return c;
}

} // namespace

TableDef workerTable()
{
    return {u"worker"_s,
            {key(u"workerid"_s),
             text(u"workercode"_s),
             text(u"workername"_s),
             text(u"sex"_s, 4),
             text(u"idcard"_s),
             typed(u"birthday"_s, ColumnType::DateTime),
             typed(u"comedate"_s, ColumnType::DateTime),
             text(u"w_position"_s),
             text(u"department"_s),
             text(u"tel"_s),
             text(u"cellphone"_s),
             text(u"address"_s, 200),
             text(u"remark"_s, 500),
             text(u"pwd"_s, 200),
             text(u"sec_pwd"_s, 50, u"''"_s),
             typed(u"rightsgroupid"_s, ColumnType::Integer),
             text(u"state"_s, 10, u"'正常'"_s),
             text(u"defeasance"_s, 4, u"''"_s),
             typed(u"insertdate"_s, ColumnType::DateTime),
             typed(u"lasteditdate"_s, ColumnType::DateTime),
             text(u"operate"_s),
             text(u"online"_s, 10, u"'离线'"_s),
             text(u"localip"_s, 500)}};
}

TableDef rightsGroupTable()
{
    return {u"rightsgroup"_s,
            {typed(u"id"_s, ColumnType::Identity), text(u"rightsgroup"_s),
             typed(u"no_parent"_s, ColumnType::Integer), typed(u"no_id"_s, ColumnType::Integer)}};
}

TableDef rightsTable()
{
    TableDef table{u"operatemanage"_s,
                   {key(u"operateid"_s), typed(u"rightsmanageid"_s, ColumnType::Integer)}};
    // One Bit column per key with default 0, so a rights row that does not name a column grants
    // nothing.
    for (const RightsKey& right : rightsCatalogue()) {
        ColumnDef c = typed(right.column, ColumnType::Bit, u"0"_s);
        c.description = right.description;
        table.columns << c;
    }
    return table;
}

TableDef journalTable()
{
    return {u"journal"_s,
            {key(u"id"_s), typed(u"operatedate"_s, ColumnType::DateTime), text(u"operateid"_s),
             text(u"modul"_s), text(u"result"_s), typed(u"describes"_s, ColumnType::Text)}};
}

void createStaffTables(UnitOfWork& work)
{
    Database& db = work.db();
    const SqlDialect& dialect = db.dialect();
    // Each table's descriptions are recorded right after the table is created.
    for (const TableDef& table : {workerTable(), rightsGroupTable(), rightsTable(), journalTable()}) {
        db.execute(dialect.createTable(table));
        recordColumnDescriptions(work, table);
    }
    // Indexes and views come after all four tables exist, because the views join worker,
    // rightsgroup and journal.
    for (const QString& statement : {
             u"CREATE UNIQUE INDEX ux_worker_workername ON worker (workername)"_s,
             u"CREATE UNIQUE INDEX ux_worker_workercode ON worker (workercode)"_s,
             u"CREATE INDEX ix_worker_rightsgroupid ON worker (rightsgroupid)"_s,
             u"CREATE INDEX ix_worker_department ON worker (department)"_s,
             u"CREATE INDEX ix_operatemanage_rightsmanageid ON operatemanage (rightsmanageid)"_s,
             u"CREATE INDEX ix_journal_operatedate ON journal (operatedate)"_s,
             u"CREATE VIEW worker_st AS SELECT worker.workerid, worker.workercode AS 员工编号, "
             u"worker.workername AS 员工姓名, worker.sex AS 性别, worker.idcard AS 身份证号, "
             u"worker.birthday AS 出生年月, worker.comedate AS 进司时间, worker.w_position AS 职务, "
             u"worker.department AS 部门, worker.tel AS 固定电话, worker.cellphone AS 移动电话, "
             u"worker.address AS 家庭地址, worker.remark AS 备注, rightsgroup.rightsgroup AS 权限组, "
             u"worker.state AS 状态, worker.online AS 在线, worker.localip AS 登录地址, "
             u"worker.operate AS 操作员, worker.defeasance AS 作废 "
             u"FROM worker LEFT OUTER JOIN rightsgroup ON worker.rightsgroupid = rightsgroup.id"_s,
             u"CREATE VIEW journal_st AS SELECT journal.id, journal.operatedate AS 操作日期, "
             u"worker.workername AS 操作员, journal.modul AS 模块, journal.result AS 结果, "
             u"journal.describes AS 明细 "
             u"FROM journal LEFT OUTER JOIN worker ON journal.operateid = worker.workerid"_s,
         })
        db.execute(statement);
}

void seedAdministrator(UnitOfWork& work, const QString& passwordHash, const QString& now)
{
    Database& db = work.db();
    const QString adminId = kAdministratorId.toString();
    // The group is written with the explicit id 1; after that, the dialect's identity reset for
    // rightsgroup.id is run, if the dialect has one.
    db.execute(u"INSERT INTO rightsgroup (id, rightsgroup, no_parent, no_id) VALUES (?, ?, NULL, 0)"_s,
               {kAdministratorGroupId, u"管理员"_s});
    const QString resetCounter = db.dialect().resetIdentity(u"rightsgroup"_s, u"id"_s);
    if (!resetCounter.isEmpty()) db.scalar(resetCounter);

    // Rights columns get a literal 1 instead of a placeholder, so values holds only the two keys;
    // with three keys the SQL is "(operateid, rightsmanageid, p_x, p_y, p_z) VALUES (?, ?, 1, 1,
    // 1)".
    QStringList columns{u"operateid"_s, u"rightsmanageid"_s};
    QStringList marks{u"?"_s, u"?"_s};
    // The rights row's operateid is the administrator's employee id.
    QVariantList values{adminId, kAdministratorGroupId};
    for (const RightsKey& right : rightsCatalogue()) {
        columns << right.column;
        marks << u"1"_s;
    }
    db.execute(u"INSERT INTO operatemanage ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                   marks.join(u", "_s) + u")"_s,
               values);

    // Only the ids, names, department, hash, group and dates are bound; state, defeasance and
    // online are literals in the SQL.
    db.execute(
        u"INSERT INTO worker (workerid, workercode, workername, department, pwd, rightsgroupid, state, "
        u"defeasance, insertdate, lasteditdate, operate, online) "
        u"VALUES (?, ?, ?, ?, ?, ?, '正常', '', ?, ?, ?, '离线')"_s,
        {adminId, adminId, u"管理员"_s, u"系统管理"_s, passwordHash, kAdministratorGroupId, now, now,
         u"管理员"_s});
}

} // namespace cl
