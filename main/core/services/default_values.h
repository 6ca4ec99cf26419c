#pragma once

#include "common/schema_catalog.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace cl {

// The shop's settings row (defaultvalue, defaultvalueid = 1) as the defaults window edits it.
class DefaultValues {
public:
    enum class Kind { Text, Flag, Integer, Money };
    struct Field {
        QString column;
        Kind kind;
    };
    // The columns the defaults window shows, in its order.
    static const QList<Field>& fields();

    DefaultValues(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Column -> value: QString for texts, bool for flags, qlonglong for integers, the money as
    // text with two decimals. Throws DbError; a missing row reads as empty values.
    QVariantMap read();
    // Writes the given columns (others unchanged) and the journal entry in one transaction,
    // after checking the right: RightRefused, std::invalid_argument for a column that is not a
    // field or a malformed amount, DbError.
    void save(const QVariantMap& values);

private:
    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
