/*
 * Batch entry over two tables: goods_py (the library) and goods (the catalogue). libraryRows
 * builds the grid's query. clearTicks, tickFirst2000 and setTicked edit the library's chk flag.
 * createGoods copies every ticked row into goods inside one UnitOfWork and sets chk_y on the
 * ticked rows. removeGoods deletes one catalogue row and resets chk_y. Every write first calls
 * RightsCheck for kLotGoodsKey. A catalogue row takes its library row's goodsid when that id is
 * free in goods, and this shared id is what lets removeGoods find the library row again.
 */
#include "main/core/goods/lot_goods.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/goods/goods_service.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Each column gets a Chinese alias, which becomes the header the grid shows; the query's other
// parts are appended after FROM goods_py.
const QString kLibraryColumns =
    u"SELECT goodsid, chk AS \"选择\", code AS \"编号\", goodsname AS \"货品名称\", spec AS \"规格\", "
    u"unit AS \"单位\", brand AS \"品牌\", producingarea AS \"产地\", chk_y AS \"已用\", flag AS \"属性\", "
    u"mnemocode AS \"拼音码\" FROM goods_py"_s;

// A Chinese character in the search text means a name is searched, else the initials.
bool hasChinese(const QString& text)
{
    // Going through UCS-4 code points means a Han character outside the 16-bit range still counts.
    // For example, "苹果" searches goodsname, while "pg" searches mnemocode.
    for (const uint codePoint : text.toUcs4())
        if (QChar::script(char32_t(codePoint)) == QChar::Script_Han) return true;
    return false;
}

bool sameText(const QVariant& stored, const QVariant& wanted)
{
    // Compares text forms, so a NULL column (an empty string) equals an empty value and a number
    // equals its text.
    return stored.toString() == wanted.toString();
}

} // namespace

ListStatement LotGoodsService::libraryRows(bool showUsed, const QString& search) const
{
    QStringList conditions;
    QVariantList values;
    if (!showUsed) conditions << u"COALESCE(chk_y, 0) = 0"_s;
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        const QString column = hasChinese(text) ? u"goodsname"_s : u"mnemocode"_s;
        conditions << u"UPPER(%1) LIKE ?"_s.arg(column);
        QString pattern = text.toUpper();
        // The backslash is escaped first so the escapes added for % and _ are not doubled. For
        // example, "a_1%" becomes the pattern "%A\_1\%%".
        pattern.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
        values << u"%"_s + pattern + u"%"_s;
    }
    QString where = conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
    where.replace(u"LIKE ?"_s, u"LIKE ? ESCAPE '\\'"_s);
    ListStatement statement;
    // The unordered form has no ORDER BY; wrapping it as a subquery named library lets outer
    // queries use the aliased columns.
    statement.unordered = u"SELECT * FROM ("_s + kLibraryColumns + where + u") library"_s;
    statement.key = {u"goodsid"_s, u"goodsid"_s, true};
    statement.sql = statement.unordered + u" ORDER BY goodsid DESC"_s;
    statement.values = values;
    return statement;
}

void LotGoodsService::clearTicks()
{
    RightsCheck(db_, catalog_).require(kLotGoodsKey);
    // Only rows whose chk is not 0 are touched; rows whose chk is NULL also fail the test in SQL
    // and stay as they are.
    db_.execute(u"UPDATE goods_py SET chk = 0 WHERE chk <> 0"_s);
}

void LotGoodsService::tickFirst2000()
{
    RightsCheck(db_, catalog_).require(kLotGoodsKey);
    // Adds ticks to the 2000 unused rows with the highest goodsid and leaves existing ticks alone,
    // so more than 2000 rows can end up ticked.
    db_.execute(u"UPDATE goods_py SET chk = 1 WHERE goodsid IN (SELECT goodsid FROM goods_py "
                u"WHERE COALESCE(chk_y, 0) = 0 ORDER BY goodsid DESC LIMIT 2000)"_s);
}

void LotGoodsService::setTicked(const QString& libraryId, bool ticked)
{
    RightsCheck(db_, catalog_).require(kLotGoodsKey);
    // Only ticking checks chk_y, so unticking a used row is always allowed.
    if (ticked &&
        db_.scalar(u"SELECT COALESCE(chk_y, 0) FROM goods_py WHERE goodsid = ?"_s, {libraryId}).toInt() != 0)
        throw Refusal(u"此货品已在使用中,不能再添加!"_s);
    db_.execute(u"UPDATE goods_py SET chk = ? WHERE goodsid = ?"_s, {ticked ? 1 : 0, libraryId});
}

LotGoodsResult LotGoodsService::createGoods(const LotGoodsDefaults& defaults,
                                            const std::function<void(int, const QString&)>& progress)
{
    RightsCheck(db_, catalog_).require(kLotGoodsKey);
    if (defaults.typeCode.isEmpty()) throw Refusal(u"请选择货品类型"_s);
    if (defaults.profitMargin >= Money::fromInt(100)) throw Refusal(u"对不起利润率不能超过100%"_s);
    LotGoodsResult result;
    UnitOfWork work(db_);
    struct LibraryRow {
        QString id;
        QVariantList values; // goodsname, spec, code, brand, producingarea, unit
        QString mnemocode;
    };
    QList<LibraryRow> rows;
    {
        QSqlQuery query =
            db_.exec(u"SELECT goodsid, goodsname, spec, code, brand, producingarea, unit, mnemocode "
                     u"FROM goods_py WHERE chk = 1 ORDER BY goodsid"_s);
        while (query.next())
            rows.append({query.value(0).toString(),
                         {query.value(1), query.value(2), query.value(3), query.value(4), query.value(5),
                          query.value(6)},
                         query.value(7).toString()});
    }
    if (rows.isEmpty()) throw Refusal(u"请选择记录后再添加!"_s);
    const QString now = ProgramClock::nowText();
    for (int k = 0; k < rows.size(); ++k) {
        const LibraryRow& row = rows[k];
        const QString name = row.values[0].toString();
        QString equal;
        bool voided = false;
        QSqlQuery same =
            db_.exec(u"SELECT goodsid, goodsname, spec, code, brand, producingarea, unit, defeasance "
                     u"FROM goods WHERE goodsname = ? ORDER BY goodsid"_s,
                     {name});
        // Candidates share the name and are tried in goodsid order. The first whose six fields
        // match as text, in the same order as LibraryRow::values, is taken as equal.
        while (equal.isEmpty() && same.next()) {
            bool all = true;
            for (int c = 0; c < 6 && all; ++c)
                all = sameText(same.value(c + 1), row.values[c]);
            if (all) {
                equal = same.value(0).toString();
                voided = !same.value(7).toString().isEmpty();
            }
        }
        if (!equal.isEmpty()) {
            // A non-empty defeasance marks a voided row; it is put back in use by clearing it.
            if (voided) {
                db_.execute(u"UPDATE goods SET defeasance = '' WHERE goodsid = ?"_s, {equal});
                ++result.restored;
            }
            // A restored row is also counted in skipped and gets a message like every other
            // skipped row.
            ++result.skipped;
            result.messages << name + u"已存在！,系统自动跳过!\r如该记录已作废,系统自动还原该记录!"_s;
        } else {
            // The library row's id links the two, so deleting the goods row frees it again.
            const bool idFree = !db_.scalar(u"SELECT 1 FROM goods WHERE goodsid = ?"_s, {row.id}).isValid();
            // The library id is reused when goods has no row with it. Otherwise the new row gets
            // "HP" plus a time-based id, which no library row shares.
            const QString id = idFree ? row.id : u"HP"_s + timeBasedId();
            // Library values map by index: 1 spec, 2 code, 3 brand, 5 unit, 4 producingarea. The
            // defaults fill the stock floor, margin and digit.
            db_.execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid, spec, code, brand, unit, "
                        u"producingarea, "
                        u"mnemocode, stocklower, profitmargin, digit, operater, operatedate, defeasance) "
                        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                        {id, name, defaults.typeCode, row.values[1], row.values[2], row.values[3],
                         row.values[5], row.values[4], row.mnemocode, defaults.stockLower.toSqlText(),
                         defaults.profitMargin.toSqlText(), defaults.digit, CurrentOperator::name(), now});
            result.createdIds << id;
        }
        // The percentage is rounded to nearest. With 3 rows: (100+1)/3=33, (200+1)/3=67,
        // (300+1)/3=100.
        if (progress) progress(int((qint64(k + 1) * 100 + rows.size() / 2) / rows.size()), name);
    }
    // Every ticked row is marked used, skipped ones included, and their ticks stay set.
    db_.execute(u"UPDATE goods_py SET chk_y = 1 WHERE chk = 1"_s);
    // The journal counts only created rows, not skipped or restored ones.
    writeJournal(db_, kGoodsJournalModule, u"增加"_s, u"批量增加货品%1条"_s.arg(result.createdIds.size()));
    // The change notice is queued only when something was created, and is sent only once commit
    // succeeds.
    if (!result.createdIds.isEmpty()) work.noticeAfterCommit(QString(notice::kChangeGoods));
    work.commit();
    return result;
}

void LotGoodsService::removeGoods(const QString& goodsId)
{
    RightsCheck(db_, catalog_).require(kLotGoodsKey);
    UnitOfWork work(db_);
    // The stock check runs inside the transaction, so nothing is deleted when the row is
    // referenced.
    if (db_.scalar(u"SELECT 1 FROM stock WHERE goodsid = ? LIMIT 1"_s, {goodsId}).isValid())
        throw Refusal(u"此数据被其它部分引用，不能删除！"_s);
    db_.execute(u"DELETE FROM goods WHERE goodsid = ?"_s, {goodsId});
    // Matches a library row only when the catalogue id was the library id; an "HP" id updates
    // nothing.
    db_.execute(u"UPDATE goods_py SET chk_y = 0 WHERE goodsid = ?"_s, {goodsId});
    work.noticeAfterCommit(QString(notice::kChangeGoods));
    work.commit();
}

} // namespace cl
