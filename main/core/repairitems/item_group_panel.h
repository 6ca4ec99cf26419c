#pragma once

#include "main/core/framework/form_context.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace cl {

class ListGrid;
class ListQuery;

// The item groups above the lines of the chosen one, with "当前组合名称:" and its name between
// them. The group list and the group picker share it.
class ItemGroupPanel : public QWidget {
    Q_OBJECT
public:
    // Throws DbError or std::invalid_argument when the views cannot be read.
    ItemGroupPanel(FormContext context, QWidget* parent = nullptr);
    ~ItemGroupPanel() override;

    // Reads the groups again, newest first, and shows the lines of the first.
    void reload();
    // Reads the lines of the current group again.
    void showLines();

    // The current group's id (0: none) and name; the current line's id (0: none).
    int currentGroupId() const;
    QString currentGroupName() const;
    int currentLineId() const;

    ListGrid* groups() const { return groups_; }
    ListGrid* lines() const { return lines_; }

signals:
    void groupActivated(int groupId);
    void lineActivated(int lineId);
    void failed(const QString& headline, const QString& detail);

private:
    void showFailure();

    FormContext context_;
    std::unique_ptr<ListQuery> groupQuery_;
    std::unique_ptr<ListQuery> lineQuery_;
    ListGrid* groups_;
    QLabel* currentName_;
    ListGrid* lines_;
};

} // namespace cl
