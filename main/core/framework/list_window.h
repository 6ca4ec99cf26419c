#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/edit_window.h"
#include "main/core/framework/form_context.h"
#include "main/core/framework/grid/list_query.h"
#include "main/core/framework/list_declaration.h"

#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace cl {

class ListGrid;

// Base of the list windows: search panel, command buttons, the grid with its footer and a
// status bar. A derived list declares itself (ListDeclaration) and, for the standard flows,
// makes its editor; "增加"/"修改" open it in mode 1/2 and read the list again, "删除" asks, voids
// the record through its service, tells the other workstations and returns to the row.
class ListWindow : public BaseDialog {
    Q_OBJECT
public:
    explicit ListWindow(FormContext context, QWidget* parent = nullptr);
    ~ListWindow() override;

    // Builds the grid from the declaration and shows every live row; done when first shown.
    void openList();
    // Runs the chosen search (查询).
    void search();
    // Runs the current statement again and returns to the remembered record.
    void refresh();
    // Conditions the window adds to its declared ones from now on (a filter it switches on and
    // off); the next search or statement obeys them. Throws std::invalid_argument for a column
    // that is not one of the list's.
    void setExtraConditions(const QList<ColumnCondition>& conditions);
    // Exports every row of the grid (Excel).
    void exportExcel();
    // Prints every row of the grid with the declared template (打印报表).
    void printList();
    // Opens the same template in the designer (设计样式).
    void designPrintedForm();

    ListGrid* grid() const { return grid_; }
    // The result of the last rights check of 增加/修改/删除.
    bool allowed() const { return allowed_; }
    // The row the user is on (invalid when the list is empty) and its id.
    ListRow currentRow() const;
    QVariant currentId() const;
    QPushButton* button(ListButton which) const { return buttons_.value(which); }

protected:
    virtual ListDeclaration declaration() const = 0;
    // The list's editor for a mode; the record is the current row (invalid when adding).
    // Lists without one return nullptr (the default) and handle the commands themselves.
    virtual std::unique_ptr<EditWindow> createEditor(EditWindow::Mode mode, const ListRow& record);
    // Why the record may not be changed or voided (a text shown instead), empty when it may.
    virtual QString changeRefusal(const ListRow& record) const;
    virtual QString voidRefusal(const ListRow& record) const;

    // The variables the printed form gets beside the rows: the company name, and what a list adds.
    virtual QHash<QString, QString> printVariables() const;

    // The standard command flows; a list overrides one where its window does more.
    virtual void onAdd();
    virtual void onChange();
    virtual void onView();
    virtual void onDelete();

    // A further command button, before "Excel"; `needsEditRight` runs the edit-key check first.
    QPushButton* addCommandButton(const QString& text, const QString& objectName,
                                  std::function<void()> action, bool needsEditRight = false);
    // A list opened to pick a row: "选定" and a double click both run `choose`.
    void offerChoice(std::function<void()> choose);

    void showEvent(QShowEvent* event) override;
    const FormContext& context() const { return context_; }
    const ListDeclaration& declared() const { return declared_; }
    const ListQuery& listQuery() const { return *query_; }
    QComboBox* searchField() const { return searchField_; }
    QLineEdit* searchValue() const { return searchValue_; }
    QStatusBar* statusBar() const { return statusBar_; }
    void tell(const QString& headline, const QString& detail = {});

private:
    void buildFilterControls();
    void applyFilter(bool opening);
    // Runs the rights check of the edit key; shows the refusal when it fails.
    bool checkEditRight();
    void runEditCommand(void (ListWindow::*handler)());
    void openEditor(EditWindow::Mode mode, const ListRow& record);
    void activateRow();
    void showList(const ListStatement& statement);
    RowStyler rowStyler() const;

    FormContext context_;
    ListDeclaration declared_;
    std::unique_ptr<ListQuery> query_;
    bool allowed_ = false;
    QHBoxLayout* buttonRow_;
    QComboBox* searchField_;
    QLineEdit* searchValue_;
    QDateEdit* fromDate_ = nullptr;
    QDateEdit* toDate_ = nullptr;
    QCheckBox* voidedShown_ = nullptr;
    QHash<ListButton, QPushButton*> buttons_;
    QList<ColumnCondition> extraConditions_;
    ListGrid* grid_;
    QStatusBar* statusBar_;
};

} // namespace cl
