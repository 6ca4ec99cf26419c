#pragma once

#include "main/core/services/lookup_values.h"

#include <QComboBox>

namespace cl {

// A drop-down of one kind of lookup values (units, brands, storage locations ...). Its accessible
// name is the kind's caption until a label takes it as buddy.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    LookupComboBox(Database& db, LookupKind kind, QWidget* parent = nullptr);

    LookupKind kind() const { return kind_; }
    // Reads the values again and keeps the text shown. Throws DbError.
    void reload();
    // Shows `value`; a value no longer in the list (a removed unit on an old record) is added so
    // that the record keeps it.
    void setValue(const QString& value);
    QString value() const { return currentText(); }

private:
    Database& db_;
    LookupKind kind_;
};

} // namespace cl
