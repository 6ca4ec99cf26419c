#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/framework/grid/list_grid.h"

class QDateEdit;

namespace cl {

// Base of the report query windows: a date range, "查询", "Excel", "打印" and "关闭" over a grid
// like the list windows'. The derived report supplies its statement (from its service) and the
// grid's layout.
class ReportWindow : public EditWindow {
    Q_OBJECT
public:
    explicit ReportWindow(FormContext context, QWidget* parent = nullptr);

    // Runs the report over the chosen dates (查询).
    void runQuery();
    void exportExcel();

    ListGrid* grid() const { return grid_; }
    QDateEdit* fromDate() const { return from_; }
    QDateEdit* toDate() const { return to_; }
    // Where the derived report puts its own conditions, beside the dates.
    QWidget* conditionPanel() const { return conditions_; }

protected:
    virtual ListStatement reportStatement(const QDate& from, const QDate& to) const = 0;
    virtual GridLayout reportGridLayout() const = 0;
    // A report query saves nothing; its save button stays hidden.
    bool save() final { return false; }

private:
    QWidget* conditions_;
    QDateEdit* from_;
    QDateEdit* to_;
    ListGrid* grid_;
};

} // namespace cl
