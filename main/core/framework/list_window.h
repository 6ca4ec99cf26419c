#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/list_declaration.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace cl {

class ListGrid;

// Base of the list windows: search panel, command buttons, the grid with its footer and a
// status bar. A derived list declares its ListSpec and handles 增加/修改/删除, which the base
// calls only after the operator's edit right was granted.
class ListWindow : public BaseDialog {
    Q_OBJECT
public:
    explicit ListWindow(FormContext context, QWidget* parent = nullptr);
    ~ListWindow() override;

    // Builds the grid from the spec and shows every live row; done when first shown.
    void openList();
    // Runs the chosen search (查询).
    void search();
    // Runs the current statement again and returns to the remembered record.
    void refresh();
    // Exports every row of the grid (Excel).
    void exportExcel();

    ListGrid* grid() const { return grid_; }
    // The result of the last rights check of 增加/修改/删除.
    bool allowed() const { return allowed_; }

protected:
    virtual ListSpec spec() const = 0;
    virtual void onAdd() = 0;
    virtual void onChange() = 0;
    virtual void onDelete() = 0;

    void showEvent(QShowEvent* event) override;
    const FormContext& context() const { return context_; }
    const ListQuery& listQuery() const { return *query_; }
    QComboBox* searchField() const { return searchField_; }
    QLineEdit* searchValue() const { return searchValue_; }
    QStatusBar* statusBar() const { return statusBar_; }

private:
    // Runs the rights check of the edit key; shows the refusal when it fails.
    bool checkEditRight();
    void runEditCommand(void (ListWindow::*handler)());
    void showList(const ListStatement& statement);
    void tell(const QString& headline, const QString& detail = {});

    FormContext context_;
    ListSpec spec_;
    std::unique_ptr<ListQuery> query_;
    bool allowed_ = false;
    QComboBox* searchField_;
    QLineEdit* searchValue_;
    ListGrid* grid_;
    QStatusBar* statusBar_;
};

} // namespace cl
