#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/framework/grid/list_grid.h"

#include <QHash>

class QDateEdit;
class QPushButton;

namespace cl {

class JobSlot;

// Base of the report query windows: a date range, "查询", "Excel", "打印" and "关闭" over a grid
// like the list windows'. The derived report supplies its statement (from its service) and the
// grid's layout. The query runs on a worker with a connection of its own, reading the whole
// (aggregated, small) result, so the window stays usable while the database works.
class ReportWindow : public EditWindow {
    Q_OBJECT
public:
    explicit ReportWindow(FormContext context, QWidget* parent = nullptr);

    // Starts the report over the chosen dates (查询); the grid shows the result when it arrives.
    // Running again or closing the window drops the result of an earlier run.
    void runQuery();
    bool isQueryRunning() const;
    void exportExcel();

    ListGrid* grid() const { return grid_; }
    QDateEdit* fromDate() const { return from_; }
    QDateEdit* toDate() const { return to_; }
    // Where the derived report puts its own conditions, beside the dates.
    QWidget* conditionPanel() const { return conditions_; }

protected:
    virtual ListStatement reportStatement(const QDate& from, const QDate& to) const = 0;
    virtual GridLayout reportGridLayout() const = 0;
    // The printed form of "打印报表" and "设计样式" (a file of the report folder); until a report
    // names one, both stay disabled. A report with several layouts names the one it shows.
    void setPrintedForm(const QString& templateFile);
    // What the printed form reads besides the grid's rows: the shop's name, the caption and the
    // dates (begindate, enddate); reports with conditions of their own add theirs.
    virtual QHash<QString, QString> printVariables() const;
    // A report query saves nothing; its save button stays hidden.
    bool save() final { return false; }
    void hideEvent(QHideEvent* event) override;

private:
    void endQuery();
    void printReport();
    void designPrintedForm();

    QWidget* conditions_;
    QDateEdit* from_;
    QDateEdit* to_;
    ListGrid* grid_;
    QPushButton* find_;
    JobSlot* query_;
    QString printedForm_;
};

} // namespace cl
