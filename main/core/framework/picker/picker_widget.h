#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/framework/picker/picker_query.h"

#include <QVariantMap>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;

namespace cl {

class ListGrid;
class TypeTreeView;

// Picks rows of one view: a search box that searches again on every change (a name for text with
// a Chinese character, else a code such as the pinyin initials), the type tree when the declaration
// has one, and the grid. Up and Down in the box move through the grid; Enter there or a double
// click on a row chooses the current row. Editors embed it; PickerDialog wraps it.
class PickerWidget : public QWidget {
    Q_OBJECT
public:
    PickerWidget(FormContext context, PickerDeclaration declared, QWidget* parent = nullptr);
    ~PickerWidget() override;

    // Reads the type tree and the first rows; done when first shown unless called before.
    void open();
    // Lists the rows of the current text and type again (after the view's rows changed).
    void search();
    // Chooses the current row; false when there is none.
    bool chooseCurrent();
    // Every column of the current row by the view's column names; empty when there is none.
    QVariantMap currentValues() const;
    void focusSearch();
    // F3 anywhere in `window` focuses the search box, as its caption tells; for windows whose
    // own F3 does nothing else (an editor owns its F3 and leads it here itself).
    void ownSearchKey(QWidget* window);

    QLineEdit* searchBox() const { return searchBox_; }
    TypeTreeView* typeTree() const { return tree_; }
    ListGrid* grid() const { return grid_; }
    // The type code the rows are narrowed to; empty for every type.
    const QString& typeCode() const { return typeCode_; }

signals:
    void chosen(const QVariantMap& row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows(const ListStatement& statement);
    void chooseType(const QString& code);
    void moveCurrent(int rows);
    void tell(const QString& headline, const QString& detail = {});

    FormContext context_;
    PickerDeclaration declared_;
    std::unique_ptr<PickerQuery> query_;
    QLabel* searchLabel_;
    QLineEdit* searchBox_;
    TypeTreeView* tree_ = nullptr;
    ListGrid* grid_;
    QString typeCode_;
    bool opened_ = false;
};

} // namespace cl
