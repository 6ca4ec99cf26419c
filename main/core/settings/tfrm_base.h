#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/services/lookup_table.h"

#include <QHash>
#include <QSet>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace cl {

// The lookup editor: one short list (a `base` kind, supplier names or client names) edited in
// the grid. "增加" and "删除" change the grid only; "保存" writes every change in one go, so
// closing without saving leaves the list as it was.
class Tfrm_base : public BaseDialog {
    Q_OBJECT
public:
    Tfrm_base(FormContext context, LookupTable table, QWidget* parent = nullptr);

    // Reads the list into the grid; done when the window is first shown.
    void load();
    void addEntry();
    void removeCurrent();
    // Writes the changes; true when they were committed (or there were none).
    bool saveChanges();

    QTableView* grid() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    bool hasUnsavedChanges() const { return !collectChanges().isEmpty(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupChanges collectChanges() const;
    void updateCount();

    FormContext context_;
    LookupTableService service_;
    QStandardItemModel* model_;
    QTableView* view_;
    QLabel* count_;
    QHash<QString, QString> saved_; // id -> value as read
    QSet<QString> removed_;
    bool loaded_ = false;
};

} // namespace cl
