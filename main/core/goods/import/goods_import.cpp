/*
 * Turns a worksheet into checked import rows and appends them to the goods_py library.
 * mappingFromHeadings finds each field's column by its heading. previewImport rejects rows with no
 * name, or with a field that GBK cannot hold or that is longer than 50 bytes, and leaves out exact
 * repeats. importGoodsLibrary writes the remaining rows in batches inside one unit of work,
 * skipping a row that equals the single library row of its name.
 */
#include "main/core/goods/import/goods_import.h"

#include "common/unit_of_work.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"
#include "main/core/text/pinyin_initials.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Every text column of the library holds at most this many GBK bytes.
constexpr int kColumnBytes = 50;

const QString kViewRefusal = u"对不起,您没权限查看!请与系统管理员联系!"_s;

// Zero-based row and column bounds of a range such as "A2:C3".
bool rangeRows(const QString& range, int& firstRow, int& lastRow)
{
    // Only the row digits are captured: "A2:C3" gives firstRow 1 and lastRow 2, and a lone "B5"
    // gives 4 for both; text that does not match returns false and leaves the bounds untouched.
    static const QRegularExpression pattern(u"^[A-Za-z]+(\\d+)(?::[A-Za-z]+(\\d+))?$"_s);
    const QRegularExpressionMatch match = pattern.match(range.trimmed());
    if (!match.hasMatch()) return false;
    firstRow = match.captured(1).toInt() - 1;
    lastRow = match.captured(2).isEmpty() ? firstRow : match.captured(2).toInt() - 1;
    return true;
}

// Whether a text survives being stored as GBK, and its length there. One pair of converters
// serves a whole sheet; ASCII text needs none.
class GbkCheck {
public:
    // The GBK byte length; -1 when a character has no GBK form.
    qsizetype length(const QString& text)
    {
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) return text.size();
        // A line feed ends any unfinished sequence, so nothing is held back for the next text.
        const QByteArray bytes = encoder_.encode(text + u'\n');
        const QString back = decoder_.decode(bytes);
        // A character GBK cannot map decodes back as something else, so the round trip differs in
        // length or in prefix.
        if (back.size() != text.size() + 1 || !back.startsWith(text)) return -1;
        // The appended line feed is one byte and is not counted; "货品编号" gives 8.
        return bytes.size() - 1;
    }

private:
    QStringEncoder encoder_{"GBK"};
    QStringDecoder decoder_{"GBK"};
};

QString rowKey(const std::array<QString, kImportFieldCount>& values)
{
    // The unit separator U+001F ends every value, so ("ab","c") and ("a","bc") give different
    // keys.
    QString key;
    for (const QString& value : values)
        key += value + QChar(0x1F);
    return key;
}

} // namespace

QString importHeading(ImportField field)
{
    static const QStringList headings{u"货品编号"_s, u"货品名称"_s, u"规格"_s,
                                      u"品牌"_s,     u"单位"_s,     u"产地"_s};
    // Indexed by the enum's value, so this list must keep the order of ImportField.
    return headings[int(field)];
}

ImportMapping mappingFromHeadings(const QStringList& headings)
{
    ImportMapping mapping;
    // For each field the first column whose trimmed heading matches wins; a later column with the
    // same heading is ignored.
    for (int f = 0; f < kImportFieldCount; ++f)
        for (int c = 0; c < headings.size(); ++c)
            if (headings[c].trimmed() == importHeading(ImportField(f))) {
                mapping.columns[size_t(f)] = c;
                break;
            }
    return mapping;
}

ImportPreview previewImport(const Sheet& sheet, const ImportMapping& mapping)
{
    if (mapping.column(ImportField::Name) < 0)
        throw SheetError(
            u"请指定“货品名称”所在的列(第一行应为标题:货品编号、货品名称、规格、品牌、单位、产地)"_s);
    for (const QString& range : sheet.merged) {
        int first = 0;
        int last = 0;
        // A range lying wholly in row index 0, the headings, is allowed; last >= 1 means it
        // reaches a data row. A range the pattern cannot read is let through.
        if (rangeRows(range, first, last) && last >= 1)
            throw SheetError(u"表格中有合并单元格(%1)，请取消合并后再导入"_s.arg(range));
    }
    ImportPreview preview;
    QSet<QString> seen;
    GbkCheck gbk;
    // Row 0 holds the headings; sheetRow is one-based, so index 1 is Excel row 2.
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const QStringList& cells = sheet.rows[r];
        ImportRow row;
        row.sheetRow = int(r + 1);
        bool empty = true;
        for (int f = 0; f < kImportFieldCount; ++f) {
            const int column = mapping.columns[size_t(f)];
            // value() gives an empty text for a column past the end of a short row.
            row.values[size_t(f)] = column >= 0 ? cells.value(column).trimmed() : QString();
            empty = empty && row.values[size_t(f)].isEmpty();
        }
        // A row empty in every field is skipped without being counted anywhere.
        if (empty) continue;
        QString reason;
        if (row.value(ImportField::Name).isEmpty()) reason = u"缺少货品名称"_s;
        // Only the first reason is kept: a missing name stops the byte checks, and the first field
        // too long or not in GBK names the reason.
        for (int f = 0; f < kImportFieldCount && reason.isEmpty(); ++f) {
            const qsizetype length = gbk.length(row.values[size_t(f)]);
            if (length < 0)
                reason = u"%1含有GBK中没有的字符"_s.arg(importHeading(ImportField(f)));
            else if (length > kColumnBytes)
                reason = u"%1超过%2个字节"_s.arg(importHeading(ImportField(f))).arg(kColumnBytes);
        }
        if (!reason.isEmpty()) {
            preview.rejected.append({row.sheetRow, reason});
            continue;
        }
        // Repeats are compared after trimming, over all six fields, unmapped ones being empty.
        const QString key = rowKey(row.values);
        if (seen.contains(key)) {
            ++preview.repeatedRows;
            continue;
        }
        seen.insert(key);
        preview.rows.append(row);
    }
    return preview;
}

ImportOutcome importGoodsLibrary(Database& db, SchemaCatalog& catalog, const QList<ImportRow>& rows,
                                 const std::function<void()>& checkpoint,
                                 const std::function<void(int)>& progress)
{
    // The right is checked before any query runs, so a refusal writes nothing.
    RightsCheck(db, catalog).require(kGoodsImportKey, kViewRefusal);
    ImportOutcome outcome;
    UnitOfWork work(db);
    // The library's rows by name, kept current as rows are appended: a later sheet row meets
    // the rows the earlier ones added, as it would reading the table.
    struct Named {
        int count = 0;
        std::array<QString, kImportFieldCount> values;
    };
    QHash<QString, Named> library;
    {
        QSet<QString> names;
        for (const ImportRow& row : rows)
            names.insert(row.value(ImportField::Name));
        QSqlQuery query =
            db.exec(u"SELECT code, goodsname, spec, brand, unit, producingarea FROM goods_py"_s);
        while (query.next()) {
            const QString name = query.value(1).toString();
            if (!names.contains(name)) continue;
            Named& entry = library[name];
            // Only library rows whose name occurs among the import rows are counted; values keeps
            // the first such row read for each name.
            if (++entry.count == 1)
                for (int f = 0; f < kImportFieldCount; ++f)
                    entry.values[size_t(f)] = query.value(f).toString();
        }
    }
    // chk and chk_y take their default 0.
    static const QStringList columns{u"goodsid"_s, u"code"_s,          u"goodsname"_s, u"spec"_s, u"brand"_s,
                                     u"unit"_s,    u"producingarea"_s, u"mnemocode"_s, u"flag"_s};
    const int batch = db.dialect().textRowsPerInsert();
    QList<QStringList> pending;
    QStringList ids;
    const auto flush = [&] {
        if (pending.isEmpty()) return;
        db.execute(db.dialect().textRowsInsert(u"goods_py"_s, columns),
                   db.dialect().textRowsValues(pending, columns.size()));
        pending.clear();
    };
    const qsizetype total = rows.size();
    int lastPercent = -1;
    for (qsizetype i = 0; i < total; ++i) {
        if (checkpoint) checkpoint();
        const ImportRow& row = rows[i];
        const QString& name = row.value(ImportField::Name);
        Named& entry = library[name];
        // A row is dropped only when its name has exactly one row so far and all six values match;
        // with two library rows of that name nothing is dropped. A row that is written raises the
        // count, and a first one also sets the values that later rows meet.
        if (entry.count == 1 && entry.values == row.values) {
            outcome.dropped << name + u"[货品名称 编号 规格 单位 品牌 产地同时相同]\r系统自动删除!"_s;
            continue;
        }
        if (++entry.count == 1) entry.values = row.values;
        // Ids are fetched one batch at a time and taken from the end; each becomes "HP" plus the
        // id.
        if (ids.isEmpty()) ids = timeBasedIds(batch);
        QStringList values{u"HP"_s + ids.takeLast()};
        for (const QString& value : row.values)
            values << value;
        // The nine values end with the pinyin initials of the name for mnemocode and an empty
        // flag.
        values << pinyinInitials(name) << QString();
        pending << values;
        ++outcome.saved;
        // A full batch goes out at once; the last, shorter one goes out after the loop.
        if (pending.size() == batch) flush();
        // Integer percent, reported only when it changes: with 3 rows it is 33, 66, then 100.
        const int percent = int((i + 1) * 100 / total);
        if (progress && percent != lastPercent) progress(lastPercent = percent);
    }
    flush();
    // A cancel arriving after the last row still throws here, before the commit, and rolls
    // everything back.
    if (checkpoint) checkpoint();
    work.commit();
    if (progress) progress(100);
    return outcome;
}

} // namespace cl
