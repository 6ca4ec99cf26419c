#pragma once

#include "common/database.h"

#include <QComboBox>

namespace cl {

// A drop-down of the goods type tree: every type under its parent, indented by its depth, with
// its type code as the item's data.
class GoodsTypeBox : public QComboBox {
    Q_OBJECT
public:
    explicit GoodsTypeBox(Database& db, QWidget* parent = nullptr);
    // Reads the tree again and keeps the chosen type when it is still there. Throws DbError.
    void reload();
    // The chosen type's code; empty when none is chosen.
    QString code() const;
    // Chooses the type with this code; false (and nothing chosen) when there is none.
    bool setCode(const QString& code);

private:
    Database& db_;
};

} // namespace cl
