// Reads one worksheet of an Office Open XML workbook: the archive through libzip, the parts
// through QXmlStreamReader, so a large sheet is read in one pass without a document tree.

#include "main/core/goods/import/sheet.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// %1 is filled with a part name or a libzip or XML error text.
const QString kBroken = u"文件已损坏或不完整，无法读取：%1"_s;

struct ZipCloser {
    // zip_discard closes without writing anything back, which fits an archive opened read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

// The part's bytes; an empty array when the archive has no such part.
QByteArray readPart(zip_t* archive, const QString& name)
{
    const QByteArray path = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing part returns empty, and an existing zero-length part does too. A part that exists
    // but cannot be read throws. The 2^31 size cap is checked before anything is allocated.
    if (zip_stat(archive, path.constData(), 0, &stat) != 0) return {};
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > quint64(1) << 31) throw SheetError(kBroken.arg(name));
    zip_file_t* file = zip_fopen(archive, path.constData(), 0);
    if (!file) throw SheetError(kBroken.arg(name));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || quint64(read) != stat.size) throw SheetError(kBroken.arg(name));
    return bytes;
}

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    // Runs after the read loop, so malformed XML throws with the reader's own message, prefixed by
    // the part name.
    if (xml.hasError()) throw SheetError(kBroken.arg(part + u"："_s + xml.errorString()));
}

QStringList sharedStrings(zip_t* archive)
{
    const QByteArray bytes = readPart(archive, u"xl/sharedStrings.xml"_s);
    QStringList strings;
    if (bytes.isEmpty()) return strings; // a workbook of numbers or inline texts may have none
    QXmlStreamReader xml(bytes);
    QString current;
    int phonetic = 0; // text of <rPh> runs is a reading aid, not part of the string
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // readElementText consumes up to </t>, so the loop never sees that end element.
            // Rich-text runs are joined: <r><t>苹</t></r><r><t>果</t></r> gives "苹果".
            if (xml.name() == u"si")
                current.clear();
            else if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                current += xml.readElementText();
        } else if (xml.isEndElement()) {
            // Each string is appended at </si>, so its list index is the index that cells of type
            // "s" refer to.
            if (xml.name() == u"si")
                strings << current;
            else if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    checkXml(xml, u"sharedStrings.xml"_s);
    return strings;
}

bool isDateFormat(int id, const QString& code)
{
    // The listed built-in format ids count as dates without looking at any code; other ids need a
    // custom code.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return true;
    if (code.isEmpty()) return false;
    // A custom format is a date when it has date letters outside quoted text and brackets.
    bool quoted = false;
    bool bracket = false;
    // For example, "yyyy-mm-dd" is a date, "[Red]0" is not, "\"Day\"0" is not (the d is quoted),
    // and "[$-804]d" is (its d is outside the brackets). Minutes or hours alone never make a date,
    // since m and h are not checked.
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        else if (!quoted && !bracket && QStringView(u"yYdD").contains(c))
            return true;
    }
    return false;
}

// The cell styles (by index) whose number format shows a date.
QSet<int> dateStyles(zip_t* archive)
{
    const QByteArray bytes = readPart(archive, u"xl/styles.xml"_s);
    QHash<int, QString> customFormats;
    QSet<int> dates;
    if (bytes.isEmpty()) return dates; // no styles part: every cell has the general format
    QXmlStreamReader xml(bytes);
    bool inCellFormats = false;
    // index counts the xf elements inside cellXfs in order, which is the number a cell's s
    // attribute gives. Only numFmt elements read before an xf are known to it.
    int index = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                customFormats.insert(xml.attributes().value("numFmtId"_L1).toInt(),
                                     xml.attributes().value("formatCode"_L1).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = xml.attributes().value("numFmtId"_L1).toInt();
                if (isDateFormat(id, customFormats.value(id))) dates.insert(index);
                ++index;
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    checkXml(xml, u"styles.xml"_s);
    return dates;
}

// The path of the sheet named Sheet1, or of the first sheet.
QString sheetPart(zip_t* archive, QString& sheetName)
{
    const QByteArray workbook = readPart(archive, u"xl/workbook.xml"_s);
    if (workbook.isEmpty()) throw SheetError(u"这不是Excel工作簿(缺少workbook.xml)"_s);
    QString relation;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet") continue;
        QString id;
        // The relationship id attribute is namespaced; it is matched by its local name "id".
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            if (attribute.name() == u"id") id = attribute.value().toString();
        const QString name = xml.attributes().value("name"_L1).toString();
        // The first sheet is taken, then replaced by the first sheet named Sheet1 (any case),
        // which stops the scan. sheetName follows whichever sheet is chosen.
        if (relation.isEmpty() || name.compare(u"Sheet1"_s, Qt::CaseInsensitive) == 0) {
            relation = id;
            sheetName = name;
            if (name.compare(u"Sheet1"_s, Qt::CaseInsensitive) == 0) break;
        }
    }
    checkXml(xml, u"workbook.xml"_s);
    if (relation.isEmpty()) throw SheetError(u"工作簿中没有工作表"_s);
    QXmlStreamReader rels(readPart(archive, u"xl/_rels/workbook.xml.rels"_s));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship" &&
            rels.attributes().value("Id"_L1) == relation) {
            const QString target = rels.attributes().value("Target"_L1).toString();
            // Targets are relative to xl/ unless they start with '/'. "worksheets/sheet1.xml"
            // becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/s.xml" becomes
            // "xl/worksheets/s.xml".
            return target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
        }
    }
    checkXml(rels, u"workbook.xml.rels"_s);
    // Reached when no relationship carries the chosen id.
    throw SheetError(kBroken.arg(u"workbook.xml.rels"_s));
}

// Zero-based column and row of a reference such as "AB12"; -1 when absent.
void parseReference(QStringView reference, int& column, int& row)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        c = c * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
    column = i == 0 ? -1 : c - 1;
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    row = ok ? r - 1 : -1;
}

QString numberText(const QString& raw, bool isDate)
{
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok) return raw;
    // Serial days count from 1899-12-30; converting to qint64 drops the fraction, so any time of
    // day is lost.
    if (isDate && value >= 0 && value < 2958466) // up to 9999-12-31
        return QDate(1899, 12, 30).addDays(qint64(value)).toString(u"yyyy-MM-dd"_s);
    // An all-digit text is kept as written, so "00123" keeps its zeros. Other numbers are
    // reformatted: "1.50" becomes "1.5" and "1E3" becomes "1000".
    bool plainInteger = !raw.isEmpty();
    for (const QChar c : raw)
        plainInteger = plainInteger && (c.isDigit() || c == u'-');
    return plainInteger ? raw : QString::number(value, 'g', 15);
}

} // namespace

Sheet readXlsxSheet(const QString& path)
{
    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency when opening it, so a damaged
    // archive fails here with libzip's reason.
    Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        throw SheetError(kBroken.arg(text));
    }
    Sheet sheet;
    // The sheet is located first, so a non-workbook is reported before anything else. Shared
    // strings and date styles are read whole before the sheet, because cells refer to them.
    const QString part = sheetPart(archive.get(), sheet.name);
    const QStringList strings = sharedStrings(archive.get());
    const QSet<int> dates = dateStyles(archive.get());
    const QByteArray bytes = readPart(archive.get(), part);
    if (bytes.isEmpty()) throw SheetError(kBroken.arg(part));

    QXmlStreamReader xml(bytes);
    int rowIndex = -1;
    int column = -1;
    QString type;
    int style = 0;
    QString value;
    QStringList* row = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"row") {
                const int r = xml.attributes().value("r"_L1).toInt();
                // The 1-based r attribute places the row; without it the row follows the previous
                // one. Missing rows are padded as empty lists, so a first <row r="3"> adds rows 0
                // and 1 empty.
                rowIndex = r > 0 ? r - 1 : rowIndex + 1;
                while (sheet.rows.size() <= rowIndex)
                    sheet.rows.append(QStringList());
                row = &sheet.rows[rowIndex];
                column = -1;
            } else if (name == u"c" && row) {
                int c = -1;
                int r = -1;
                parseReference(xml.attributes().value("r"_L1), c, r);
                // A cell without a readable reference takes the next column after the previous
                // cell.
                column = c >= 0 ? c : column + 1;
                type = xml.attributes().value("t"_L1).toString();
                style = xml.attributes().value("s"_L1).toInt();
                value.clear();
            } else if (name == u"v" && row) {
                // A value and inline-string runs are gathered while inside a cell, then read when
                // </c> arrives.
                value = xml.readElementText();
            } else if (name == u"t" && row && type == u"inlineStr") {
                value += xml.readElementText();
            } else if (name == u"mergeCell") {
                // Merged ranges are collected wherever they appear, independent of rows.
                sheet.merged << xml.attributes().value("ref"_L1).toString();
            }
        } else if (xml.isEndElement() && xml.name() == u"c" && row && column >= 0) {
            QString text;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                // One bad shared-string index fails the whole read.
                if (!ok || index < 0 || index >= strings.size()) throw SheetError(kBroken.arg(part));
                text = strings[index];
            } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
                text = value;
            } else if (type == u"b") {
                text = value == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
            } else {
                text = numberText(value, dates.contains(style));
            }
            // Empty results are not stored, so rows stay without trailing empty cells. The row is
            // padded with empty strings only up to the cell's column.
            if (!text.isEmpty()) {
                // Column indexes above 16383 are refused, which also bounds how far a row can be
                // padded.
                if (column > 16383) throw SheetError(kBroken.arg(part));
                while (row->size() <= column)
                    row->append(QString());
                (*row)[column] = text;
            }
        }
    }
    checkXml(xml, part);
    return sheet;
}

} // namespace cl
