/*
 * Saves and loads a document made of one header row and its line rows. The table and column names
 * come from DocumentTables, and the constructor replaces them with the catalog's spelling. save
 * first prepares a copy: a draft drops its post-only header columns, lines are rounded and header
 * sums are filled. Inside one unit of work it then checks rights and refuses a document without
 * lines. For a new document it draws an id and a daily number; an existing one is refused if
 * locked. It writes the header, replaces all lines, journals and commits. load reads the header
 * and lines back and marks the document locked when a locking column is filled.
 */
#include "main/core/services/document_service.h"

#include "main/core/services/document_number.h"
#include "main/core/services/journal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlRecord>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace cl {

QString Document::headerText(const QString& column) const
{
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

namespace {

// Exact numbers go to the database as their decimal text, never through a double.
QVariant sqlValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toSqlText();
    return value;
}

QString q(const QString& checkedName)
{
    return SqlDialect::quoted(checkedName);
}

// "INSERT INTO t (a, b) VALUES (?, ?)" for checked names.
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << q(column);
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(q(table), quoted.join(u", "_s),
                                                    QStringList(columns.size(), u"?"_s).join(u", "_s));
}

} // namespace

DocumentService::DocumentService(Database& db, SchemaCatalog& catalog, DocumentTables tables,
                                 LineColumns columns)
    : db_(db)
    , catalog_(catalog)
    , tables_(std::move(tables))
    , columns_(std::move(columns))
{
    // Every name used below comes from the schema's own spelling, checked once here.
    tables_.header = catalog_.relation(tables_.header);
    // Each key is checked against its own table: headerKey and numberColumn in the header, lineKey
    // and lineOwner in the lines.
    tables_.lines = catalog_.relation(tables_.lines);
    tables_.headerKey = catalog_.column(tables_.header, tables_.headerKey);
    tables_.numberColumn = catalog_.column(tables_.header, tables_.numberColumn);
    tables_.lineKey = catalog_.column(tables_.lines, tables_.lineKey);
    tables_.lineOwner = catalog_.column(tables_.lines, tables_.lineOwner);
    for (QString& column : tables_.lockedWhen)
        column = catalog_.column(tables_.header, column);
    // The result is discarded and only the check matters. Line fields keep their declared
    // spelling, and replaceLines spells each value's column through the catalog when writing.
    for (const LineColumn& column : columns_.all())
        catalog_.column(tables_.lines, column.field);
}

DocumentService::~DocumentService() = default;

SavedDocument DocumentService::save(const Document& document, SaveKind kind)
{
    Document stored = document;
    // A draft never stores post-only columns. Matching keys are erased case-insensitively, so an
    // update leaves those columns unchanged and an insert omits them.
    if (kind == SaveKind::Draft)
        for (const QString& column : tables_.postOnly)
            for (auto it = stored.header.begin(); it != stored.header.end();)
                it = it.key().compare(column, Qt::CaseInsensitive) == 0 ? stored.header.erase(it)
                                                                        : std::next(it);
    // Lines are rounded before the header sums are taken, so the totals agree with the stored
    // lines.
    for (DocumentLine& line : stored.lines)
        columns_.apply(line);
    // Each entry maps a header column to a line field. total throws if that field is not a
    // declared number column.
    for (auto it = tables_.headerSums.cbegin(); it != tables_.headerSums.cend(); ++it)
        stored.header.insert(it.key(), QVariant::fromValue(columns_.total(stored.lines, it.value())));

    // Everything from here to commit runs in one transaction, including the rights checks.
    UnitOfWork work(db_);
    RightsCheck(db_, catalog_)
        .require(tables_.rightsKey, tables_.refusal.isEmpty() ? kNoEditRightText : tables_.refusal);
    if (kind == SaveKind::Post && !tables_.postRightsKey.isEmpty())
        RightsCheck(db_, catalog_)
            .require(tables_.postRightsKey,
                     tables_.postRefusal.isEmpty() ? kNoEditRightText : tables_.postRefusal);
    // This is checked after the rights checks, on the prepared copy.
    if (stored.lines.isEmpty()) throw Refusal(u"单据没有明细，不能保存"_s);
    check(stored, kind);
    // Short-circuit: addCounterparty runs only when the document asks for it.
    const bool counterpartyAdded = stored.addsCounterparty && addCounterparty(work, stored);
    const bool isNew = stored.isNew();
    if (isNew) {
        // A new document keeps an id the caller supplied; only an empty id is generated.
        if (stored.id.isEmpty()) stored.id = tables_.headerPrefix + timeBasedId();
        // The number is drawn inside this unit of work, which keeps the header table locked until
        // commit.
        stored.number =
            nextDocumentNumber(work, catalog_, tables_.header, tables_.numberColumn, tables_.numberPrefix);
    } else {
        // An existing document keeps its number and is refused here if posted or voided.
        refuseLocked(stored.id);
    }
    assignNewLineIds(stored.lines);
    writeHeader(stored, isNew);
    // All stored lines are deleted and the current ones inserted, so a line removed in the editor
    // disappears from the table.
    replaceLines(stored);
    if (kind == SaveKind::Post) post(work, stored);
    const auto [result, description] = journalEntry(stored, isNew, kind);
    writeJournal(db_, tables_.journalModule, result, description);
    for (const QString& notice : tables_.notices)
        work.noticeAfterCommit(notice);
    work.commit();
    // The returned copy reflects what was committed. addsCounterparty is cleared so that saving it
    // again does not add the counterparty a second time.
    stored.locked = kind == SaveKind::Post;
    stored.addsCounterparty = false;
    return {stored, counterpartyAdded};
}

void DocumentService::assignNewLineIds(QList<DocumentLine>& lines) const
{
    // Ids drawn in one moment differ only in their random part; sorted and handed out in line
    // order, they make a reopened document list its lines as they were entered (load orders by id).
    QStringList ids;
    // Only lines without an id get one, e.g. three new lines receive three sorted ids in line
    // order, while lines loaded earlier keep theirs.
    for (const DocumentLine& line : lines)
        if (line.id.isEmpty()) ids << tables_.linePrefix + timeBasedId();
    std::sort(ids.begin(), ids.end());
    auto next = ids.cbegin();
    // next never runs past the end: exactly one id was drawn for each line whose id is empty.
    for (DocumentLine& line : lines)
        if (line.id.isEmpty()) line.id = *next++;
}

void DocumentService::check(const Document&, SaveKind) {}

void DocumentService::post(UnitOfWork&, const Document&) {}

bool DocumentService::addCounterparty(UnitOfWork&, const Document&)
{
    return false;
}

std::pair<QString, QString> DocumentService::journalEntry(const Document& stored, bool wasNew, SaveKind) const
{
    const QString result = wasNew ? u"增加"_s : u"修改"_s;
    // The journal description is the result word followed by the document's number.
    return {result, result + u"单号"_s + stored.number};
}

void DocumentService::refuseLocked(const QString& id)
{
    // Read under a lock held to the commit: two workstations saving or posting the same document
    // at once take turns, and the second sees what the first committed.
    QStringList read;
    // Column 0 is the key; columns 1 onward are the lockedWhen columns in their configured order.
    for (const QString& column : QStringList{tables_.headerKey} + tables_.lockedWhen)
        read << q(column);
    QSqlQuery row = db_.exec(
        u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(read.join(u", "_s), q(tables_.header), q(tables_.headerKey)) +
            db_.dialect().rowLockClause(),
        {id});
    // The document was deleted after it was opened.
    if (!row.next()) throw Refusal(u"单据已不存在，不能保存"_s);
    for (int i = 1; i < read.size(); ++i) {
        // A column counts as set only when its text is non-blank after trimming, e.g. " " does not
        // lock.
        if (row.value(i).toString().trimmed().isEmpty()) continue;
        // The first locking column is the posted mark; the others (voided) keep the common text.
        if (i == 1 && !tables_.lockedRefusal.isEmpty()) throw Refusal(tables_.lockedRefusal);
        throw Refusal(u"此单已审核或作废，不能再修改"_s);
    }
}

void DocumentService::writeHeader(const Document& document, bool isNew)
{
    QStringList columns;
    QVariantList values;
    for (auto it = document.header.cbegin(); it != document.header.cend(); ++it) {
        const QString column = catalog_.column(tables_.header, it.key());
        // The key and number are taken from the Document's own fields, so any header entry for
        // them is ignored.
        if (column == tables_.headerKey || column == tables_.numberColumn) continue;
        columns << column;
        values << sqlValue(it.value());
    }
    // The insert puts the key and number first, followed by the map's columns in the same order as
    // their values.
    if (isNew) {
        db_.execute(
            insertStatement(tables_.header, QStringList{tables_.headerKey, tables_.numberColumn} + columns),
            QVariantList{document.id, document.number} + values);
        return;
    }
    // If there is nothing to set, no update is issued; the number is never rewritten after
    // creation.
    if (columns.isEmpty()) return;
    QStringList assignments;
    for (const QString& column : columns)
        assignments << q(column) + u" = ?"_s;
    db_.execute(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(q(tables_.header), assignments.join(u", "_s),
                                                       q(tables_.headerKey)),
                values << document.id);
}

void DocumentService::replaceLines(const Document& document)
{
    // Deleting by owner first lets every line be re-inserted with a plain INSERT.
    db_.execute(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(q(tables_.lines), q(tables_.lineOwner)), {document.id});
    for (const DocumentLine& line : document.lines) {
        QStringList columns{tables_.lineKey, tables_.lineOwner};
        QVariantList values{line.id, document.id};
        for (auto it = line.values.cbegin(); it != line.values.cend(); ++it) {
            const QString column = catalog_.column(tables_.lines, it.key());
            // The owner is always this document's id, whatever the line's map holds.
            if (column == tables_.lineKey || column == tables_.lineOwner) continue;
            columns << column;
            values << sqlValue(it.value());
        }
        db_.execute(insertStatement(tables_.lines, columns), values);
    }
}

Document DocumentService::load(const QString& id)
{
    Document document;
    QSqlQuery header =
        db_.exec(u"SELECT * FROM %1 WHERE %2 = ?"_s.arg(q(tables_.header), q(tables_.headerKey)), {id});
    // A missing id is refused rather than returning an empty document.
    if (!header.next()) throw Refusal(u"单据已不存在"_s);
    const QSqlRecord headerRecord = header.record();
    for (int i = 0; i < headerRecord.count(); ++i) {
        const QString name = headerRecord.fieldName(i);
        // The key and number go to the Document's fields; every other column stays in header under
        // the database's field name.
        if (name.compare(tables_.headerKey, Qt::CaseInsensitive) == 0) {
            document.id = header.value(i).toString();
        } else if (name.compare(tables_.numberColumn, Qt::CaseInsensitive) == 0) {
            document.number = header.value(i).toString();
        } else {
            document.header.insert(name, header.value(i));
            // The same non-blank rule as refuseLocked decides whether the document is locked.
            if (tables_.lockedWhen.contains(name, Qt::CaseInsensitive) &&
                !header.value(i).toString().trimmed().isEmpty())
                document.locked = true;
        }
    }
    // The header query is released before the lines query runs.
    header.finish();

    // Lines in the order they were made: their ids begin with the time they were made.
    QSqlQuery lines = db_.exec(
        u"SELECT * FROM %1 WHERE %2 = ? ORDER BY %3"_s.arg(q(tables_.lines), q(tables_.lineOwner),
                                                           db_.dialect().binaryCollated(q(tables_.lineKey))),
        {id});
    const QSqlRecord lineRecord = lines.record();
    while (lines.next()) {
        DocumentLine line;
        for (int i = 0; i < lineRecord.count(); ++i) {
            const QString name = lineRecord.fieldName(i);
            // Declared columns are stored under their declared spelling because DocumentLine's
            // hash is case-sensitive. Undeclared columns keep the database's name and raw value.
            const int declared = columns_.indexOf(name);
            if (name.compare(tables_.lineKey, Qt::CaseInsensitive) == 0)
                line.id = lines.value(i).toString();
            else if (name.compare(tables_.lineOwner, Qt::CaseInsensitive) == 0)
                continue;
            else if (declared < 0)
                line.values.insert(name, lines.value(i));
            else if (columns_.at(declared).isNumber())
                line.setNumber(columns_.at(declared).field, Money::fromSqlValue(lines.value(i)));
            else
                line.values.insert(columns_.at(declared).field, lines.value(i).toString());
        }
        // Re-applying the columns rounds the loaded numbers and recomputes products, so a loaded
        // line matches what save would store.
        columns_.apply(line);
        document.lines.append(line);
    }
    return document;
}

} // namespace cl
