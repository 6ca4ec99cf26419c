#pragma once

#include "common/database.h"

#include <QHash>
#include <QStringList>

namespace cl {

// Checks table and column names that callers pass to generic services against the live
// schema, and returns them as the schema spells them. A name that is not there is a caller
// error (std::invalid_argument), so no text from outside can ever reach SQL as a name.
class SchemaCatalog {
public:
    explicit SchemaCatalog(Database& db)
        : db_(db)
    {}

    bool hasRelation(QStringView name);
    QString relation(QStringView name);                     // table or view
    QString column(QStringView relation, QStringView name); // column of that table or view
    QStringList columns(QStringView relation);              // in the schema's order

    // Forget what was read; call after the schema changed.
    void refresh();
    // Forget what was read of one relation (its columns changed, or it was created or dropped).
    void refresh(QStringView relation);

private:
    void loadRelations();

    Database& db_;
    bool loaded_ = false;
    QHash<QString, QString> relations_;   // folded name -> schema name
    QHash<QString, QStringList> columns_; // schema relation name -> column names
};

} // namespace cl
