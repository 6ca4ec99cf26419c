#pragma once

#include "main/core/forms/list_grid.h"
#include "main/core/forms/tinherit_max_min_center_tab_edit.h"

class QDateEdit;

namespace cl {

// Base of the report query windows: a date range, "查询", "Excel", "打印" and "关闭" over a grid
// like the list windows'. The derived report supplies its statement (from its service) and the
// grid's layout.
class Tinherit_max_min_center_tab_report : public Tinherit_max_min_center_tab_edit {
    Q_OBJECT
public:
    explicit Tinherit_max_min_center_tab_report(FormContext context, QWidget* parent = nullptr);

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
