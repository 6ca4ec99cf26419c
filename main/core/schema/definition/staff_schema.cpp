/*
 * Declares the staff subsystem's tables, indexes and views on the given SchemaDefinition. It
 * covers the worker table of operators, the rights-group tree, one rights row per group whose bit
 * columns come from the rights catalogue, and the action journal. Two views show workers and
 * journal entries under Chinese headings, with group and operator names joined in. The seeding
 * code relies on these names: it writes the administrator into worker, rightsgroup and
 * operatemanage.
 */
#include "main/core/schema/definition/schema_parts.h"
#include "main/core/schema/rights_catalogue.h"

using namespace Qt::StringLiterals;

namespace cl {

void addStaffSchema(SchemaDefinition& s)
{
    // Employees are the operators of the system; rows are voided, not deleted.
    s.table(u"worker"_s)
        .key(u"workerid"_s)
        .varchar(u"workercode"_s)
        .varchar(u"workername"_s)
        .varchar(u"sex"_s, 4)
        .varchar(u"idcard"_s)
        .datetime(u"birthday"_s)
        .datetime(u"comedate"_s)
        .varchar(u"w_position"_s)
        .varchar(u"department"_s)
        .varchar(u"tel"_s)
        .varchar(u"cellphone"_s)
        .varchar(u"address"_s, 200)
        .varchar(u"remark"_s, 500)
        .varchar(u"pwd"_s, 200) // a salted hash: longer than any typed password
        .integer(u"rightsgroupid"_s)
        .varchar(u"state"_s, 10, u"'正常'"_s)
        .varchar(u"defeasance"_s, 4, u"''"_s)
        .datetime(u"insertdate"_s)
        .datetime(u"lasteditdate"_s)
        .varchar(u"operate"_s)
        .varchar(u"online"_s, 10, u"'离线'"_s)
        .varchar(u"localip"_s, 500)
        .varchar(u"sec_pwd"_s, 50, u"''"_s)
        .since(49);
    // The third argument makes the index unique, so no two workers can share a name, and the next
    // line does the same for codes.
    s.index(u"worker"_s, {u"workername"_s}, true);
    s.index(u"worker"_s, {u"workercode"_s}, true);
    // These two are plain, non-unique indexes; many workers may share a group or a department.
    s.index(u"worker"_s, {u"rightsgroupid"_s});
    s.index(u"worker"_s, {u"department"_s});

    // Rights groups form a tree; group 1 is the built-in "管理员".
    s.table(u"rightsgroup"_s)
        .identity(u"id"_s)
        .varchar(u"rightsgroup"_s)
        .integer(u"no_parent"_s)
        .integer(u"no_id"_s);

    // One rights row per group, one 0/1 column per rights key.
    TableBuilder rights = s.table(u"operatemanage"_s);
    // rightsmanageid holds the rightsgroup id the row belongs to; the seeded administrator row has
    // operateid "WK888" and rightsmanageid 1.
    rights.key(u"operateid"_s).integer(u"rightsmanageid"_s);
    // Each catalogue key becomes one bit column, marked with the version that introduced it and
    // carrying the key's description, so the column set follows the catalogue.
    for (const RightsKey& key : rightsCatalogue())
        rights.bit(key.column).since(key.addedInVersion).describe(key.description);
    s.index(u"operatemanage"_s, {u"rightsmanageid"_s});

    // operateid is text holding a worker's workerid, which journal_st joins on.
    s.table(u"journal"_s)
        .key(u"id"_s)
        .datetime(u"operatedate"_s)
        .varchar(u"operateid"_s)
        .varchar(u"modul"_s)
        .varchar(u"result"_s)
        .text(u"describes"_s);
    s.index(u"journal"_s, {u"operatedate"_s});

    // The LEFT OUTER JOIN keeps workers whose rightsgroupid matches no group, with an empty 权限组;
    // pwd and sec_pwd are not exposed.
    s.view(u"worker_st"_s,
           u"SELECT worker.workerid, worker.workercode AS \"员工编号\", worker.workername AS \"员工姓名\", "
           u"worker.sex AS \"性别\", worker.idcard AS \"身份证号\", worker.birthday AS \"出生年月\", "
           u"worker.comedate AS \"进司时间\", worker.w_position AS \"职务\", worker.department AS \"部门\", "
           u"worker.tel AS \"固定电话\", worker.cellphone AS \"移动电话\", worker.address AS \"家庭地址\", "
           u"worker.remark AS \"备注\", rightsgroup.rightsgroup AS \"权限组\", worker.state AS \"状态\", "
           u"worker.online AS \"在线\", worker.localip AS \"登录地址\", worker.operate AS \"操作员\", "
           u"worker.defeasance AS \"作废\" "
           u"FROM worker LEFT OUTER JOIN rightsgroup ON worker.rightsgroupid = rightsgroup.id"_s);
    // Entries whose operateid matches no worker still appear, with an empty 操作员.
    s.view(u"journal_st"_s,
           u"SELECT journal.id, journal.operatedate AS \"操作日期\", worker.workername AS \"操作员\", "
           u"journal.modul AS \"模块\", journal.result AS \"结果\", journal.describes AS \"明细\" "
           u"FROM journal LEFT OUTER JOIN worker ON journal.operateid = worker.workerid"_s);
}

} // namespace cl
