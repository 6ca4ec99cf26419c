#pragma once

#include "common/database.h"
#include "common/schema_catalog.h"
#include "common/unit_of_work.h"
#include "main/core/services/document_lines.h"
#include "main/core/services/refusal.h"

#include <QStringList>
#include <QVariantMap>
#include <stdexcept>

namespace cl {

// Where a kind of document lives and what a save of it involves.
struct DocumentTables {
    QString header;       // header table
    QString headerKey;    // its id column
    QString headerPrefix; // a new header's id: prefix + time-based id
    QString numberColumn; // the daily document number
    QString numberPrefix; // three capital letters
    QString lines;        // line table
    QString lineKey;      // its id column
    QString linePrefix;   // a new line's id: prefix + time-based id
    QString lineOwner;    // line column holding the header id
    // Header columns that hold the sum of a line column (应付 = the sum of the line amounts).
    QHash<QString, QString> headerSums;
    // Header columns that, once not empty, make the document read-only (verified, voided).
    QStringList lockedWhen;
    QString rightsKey; // checked before anything is written
    QString refusal;   // shown without the right; empty: the common one
    // Posting (verifying, settling) may need a right of its own, checked as well as the edit right.
    QString postRightsKey;
    QString postRefusal;
    // Shown when the document was posted meanwhile (the first lockedWhen column); empty: the common one.
    QString lockedRefusal;
    QString journalModule;
    QStringList notices; // told to every workstation when a save commits
    // Header columns only a posting writes (the cash tendered at a settlement): a temporary save
    // leaves them as they are stored.
    QStringList postOnly;
};

// A document as the editor holds it: the header's columns and the lines.
struct Document {
    QString id;     // empty: a new header id is drawn at the first save
    QString number; // empty until the first save draws it
    QVariantMap header;
    QList<DocumentLine> lines;
    bool locked = false; // read from the database: verified or voided
    // The user agreed to add the customer or supplier the header names when there is none: it is
    // added in the save's own unit of work.
    bool addsCounterparty = false;

    bool isNew() const { return number.isEmpty(); }
    // A header column as text, whatever case the database gave its name.
    QString headerText(const QString& column) const;
};

// Temporary save keeps the document editable; posting also runs the document's postings
// (stock, payments) and leaves it read-only.
enum class SaveKind { Draft, Post };

struct SavedDocument {
    Document document;              // as stored: id, number and header sums filled in
    bool counterpartyAdded = false; // the save added the customer or supplier it names
};

// Saves and reads one kind of document. A save is one unit of work: the rights check, a new
// number, the header row, the lines (replacing the document's old ones), the postings and the
// journal row commit together or not at all, and the kind's notices go out after the commit.
// Derived services add their postings and checks.
class DocumentService {
public:
    DocumentService(Database& db, SchemaCatalog& catalog, DocumentTables tables, LineColumns columns);
    virtual ~DocumentService();

    // Throws RightRefused, Refusal or DbError; then nothing of the save is stored.
    SavedDocument save(const Document& document, SaveKind kind);
    // Throws Refusal when there is no such document.
    Document load(const QString& id);

    const DocumentTables& tables() const { return tables_; }
    const LineColumns& columns() const { return columns_; }

protected:
    // The document's own checks before anything is written (throw Refusal).
    virtual void check(const Document& document, SaveKind kind);
    // What posting does beyond storing the document, inside the same unit of work.
    virtual void post(UnitOfWork& work, const Document& stored);
    // Adds the customer or supplier the header names when there is none (asked for by
    // `addsCounterparty`), inside the save's unit; true when one was added. None by default.
    virtual bool addCounterparty(UnitOfWork& work, const Document& document);
    // The journal row's result and description for this save.
    virtual std::pair<QString, QString> journalEntry(const Document& stored, bool wasNew,
                                                     SaveKind kind) const;

    Database& db() { return db_; }
    SchemaCatalog& catalog() { return catalog_; }

private:
    void assignNewLineIds(QList<DocumentLine>& lines) const;
    void refuseLocked(const QString& id);
    void writeHeader(const Document& document, bool isNew);
    void replaceLines(const Document& document);

    Database& db_;
    SchemaCatalog& catalog_;
    DocumentTables tables_;
    LineColumns columns_;
};

} // namespace cl
