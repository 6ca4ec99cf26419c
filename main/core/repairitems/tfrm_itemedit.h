#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/repairitems/repair_item.h"

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace cl {

class LookupComboBox;
class TypeTreeView;

// "维修项目编辑": a repair item with its price on every car type. The four "统一" buttons copy one
// value into every row. A refused or failed save is shown and the window stays open with
// everything typed; a save tells the other workstations.
class Tfrm_itemedit : public EditWindow {
    Q_OBJECT
public:
    // `itemId` empty: a new item, under the type `typeCode` when one is chosen. Throws DbError, or
    // std::runtime_error when the item is no longer there.
    Tfrm_itemedit(FormContext context, const QString& itemId, const QString& typeCode = {},
                  QWidget* parent = nullptr);

    QTableWidget* priceGrid() const { return prices_; }
    TypeTreeView* typeTree() const { return types_; }

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildUnifyRow();
    void unify(int column, QLineEdit* value);
    void showPriceRows();
    // The rows as the grid holds them; false (and the user told) when a cell is not a number.
    bool readPriceRows(QList<ItemPriceRow>& rows);

    RepairItem loaded_;
    QList<ItemPriceRow> rows_;
    QLineEdit* name_;
    QLineEdit* code_;
    LookupComboBox* unit_;
    QPlainTextEdit* remark_;
    TypeTreeView* types_;
    QTableWidget* prices_;
    QList<QWidget*> unifyControls_;
};

} // namespace cl
