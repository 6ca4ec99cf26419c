/*
 * Describes the short lists the lookup editor changes, then reads and saves them. The service
 * resolves table and column names through the schema catalog once, at construction. A save runs in
 * one unit of work: the rights check, an optional table lock, the deletes, renames and inserts,
 * then initials, the duplicate check and the notice, and the commit last.
 */
#include "main/core/services/lookup_table.h"

#include "common/lan_notice.h"
#include "common/unit_of_work.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Gives the editor window's caption for each kind; a value outside the listed kinds falls through
// to an empty text.
QString editorCaptionOf(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Area:
        return u"地区资料编辑"_s;
    case LookupKind::Unit:
        return u"单位资料编辑"_s;
    case LookupKind::Brand:
        return u"品牌资料编辑"_s;
    case LookupKind::Manufacturer:
        return u"生产厂家资料编辑"_s;
    case LookupKind::Storage:
        return u"货位资料编辑"_s;
    case LookupKind::InvoiceType:
        return u"发票类型编辑"_s;
    case LookupKind::CarColor:
        return u"汽车颜色编辑"_s;
    case LookupKind::CarBrand:
        return u"汽车品牌编辑"_s;
    case LookupKind::MaintainType:
        return u"维修类型编辑"_s;
    case LookupKind::InsuranceCompany:
        return u"保险公司编辑"_s;
    case LookupKind::Department:
        return u"部门工组编辑"_s;
    case LookupKind::Position:
        return u"职务编辑"_s;
    }
    return {};
}

} // namespace

// Every kind shares table base, id column id and prefix BASE; only the value column, the captions
// and the edit right differ, and invoice types need p_invoice_edit.
LookupTable LookupTable::ofKind(LookupKind kind)
{
    LookupTable t;
    t.table = u"base"_s;
    t.idColumn = u"id"_s;
    t.valueColumn = lookupColumn(kind);
    t.caption = lookupCaption(kind);
    t.windowCaption = editorCaptionOf(kind);
    t.editKey = kind == LookupKind::InvoiceType ? u"p_invoice_edit"_s : u"p_base_edit"_s;
    t.idPrefix = u"BASE"_s;
    return t;
}

// Suppliers keep pinyin initials in py and refuse a repeated name, so their saves lock the table
// and check for duplicates.
LookupTable LookupTable::suppliers()
{
    return {u"provide"_s,
            u"provideid"_s,
            u"name"_s,
            u"供应商名称"_s,
            u"供应商资料编辑（详细资料请在供应商查看中编辑）"_s,
            u"p_provide_edit"_s,
            u"GYS"_s,
            QString(notice::kChangeProvide),
            u"py"_s,
            u"此供应商已存在！"_s};
}

// Clients have no initials column and no duplicate refusal, so their saves neither lock the table
// nor check.
LookupTable LookupTable::clients()
{
    return {u"client"_s,
            u"clientid"_s,
            u"clientname"_s,
            u"客户名称"_s,
            u"客户资料编辑（详细资料请在客户查看中编辑）"_s,
            u"p_client_edit"_s,
            u"BASE"_s,
            QString(notice::kChangeClient),
            {},
            {}};
}

// Members are initialised in declaration order, so tableName_ is resolved before idName_ and
// valueName_ use it.
LookupTableService::LookupTableService(Database& db, SchemaCatalog& catalog, LookupTable table)
    : db_(db)
    , catalog_(catalog)
    , table_(std::move(table))
    , tableName_(catalog_.relation(table_.table))
    , idName_(catalog_.column(tableName_, table_.idColumn))
    , valueName_(catalog_.column(tableName_, table_.valueColumn))
{}

QList<LookupEntry> LookupTableService::read()
{
    QSqlQuery query = db_.exec(u"SELECT "_s + idName_ + u", "_s + valueName_ + u" FROM "_s + tableName_ +
                               u" WHERE "_s + valueName_ + u" <> '' ORDER BY "_s + idName_ + u" DESC"_s);
    QList<LookupEntry> entries;
    while (query.next())
        entries.append({query.value(0).toString(), query.value(1).toString()});
    return entries;
}

QString LookupTableService::newId() const
{
    return table_.idPrefix + timeBasedId();
}

void LookupTableService::save(const LookupChanges& changes)
{
    // The right is checked before the unit of work begins, so a refusal leaves nothing written.
    RightsCheck(db_, catalog_).require(table_.editKey);
    UnitOfWork work(db_);
    // Under the lock no other workstation saves the same value between the check and the commit.
    if (!table_.duplicateRefusal.isEmpty()) work.lockTableExclusive(tableName_);
    // A new `base` row carries only its own kind's column; the others keep their empty default.
    const QString insert =
        u"INSERT INTO "_s + tableName_ + u" ("_s + idName_ + u", "_s + valueName_ + u") VALUES (?, ?)"_s;
    // Only rows of this list are touched, even when an id of another list were passed.
    const QString ownRow = u" WHERE "_s + idName_ + u" = ? AND "_s + valueName_ + u" <> ''"_s;
    const QString update = u"UPDATE "_s + tableName_ + u" SET "_s + valueName_ + u" = ?"_s + ownRow;
    const QString remove = u"DELETE FROM "_s + tableName_ + ownRow;
    // Removals run first, then renames, then additions; the initials and the duplicate check cover
    // only renamed and added entries.
    for (const QString& id : changes.removed)
        db_.execute(remove, {id});
    for (const LookupEntry& entry : changes.renamed)
        db_.execute(update, {entry.value, entry.id});
    for (const LookupEntry& entry : changes.added)
        db_.execute(insert, {entry.id, entry.value});
    const QList<LookupEntry> written = changes.renamed + changes.added;
    if (!table_.initialsColumn.isEmpty()) {
        const QString initials = u"UPDATE "_s + tableName_ + u" SET "_s +
                                 catalog_.column(tableName_, table_.initialsColumn) + u" = ?"_s + ownRow;
        for (const LookupEntry& entry : written)
            db_.execute(initials, {pinyinInitials(entry.value.trimmed()), entry.id});
    }
    // Runs after every write while the lock is still held; a Refusal thrown here means commit is
    // never reached.
    if (!table_.duplicateRefusal.isEmpty()) refuseDuplicates(written);
    if (!table_.notice.isEmpty()) work.noticeAfterCommit(table_.notice);
    work.commit();
}

void LookupTableService::refuseDuplicates(const QList<LookupEntry>& written)
{
    // Where the table has a defeasance column, only rows with an empty one count. A count above
    // one means another row holds the value too: a supplier renamed to a name that a live supplier
    // already has counts 2.
    const bool voidable = catalog_.columns(tableName_).contains(u"defeasance"_s, Qt::CaseInsensitive);
    const QString count = u"SELECT COUNT(*) FROM "_s + tableName_ + u" WHERE "_s + valueName_ + u" = ?"_s +
                          (voidable ? u" AND defeasance = ''"_s : QString());
    for (const LookupEntry& entry : written)
        if (db_.scalar(count, {entry.value}).toInt() > 1) throw Refusal(table_.duplicateRefusal);
}

} // namespace cl
