#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/edit_window.h"
#include "main/core/framework/form_context.h"

#include <QVariantMap>

class QLineEdit;

namespace cl {

class ItemGroupPanel;
class PickerWidget;

// "维修项目组合父级编辑": the name of a new item group.
class Tfrm_itemgroupfatheredit : public EditWindow {
    Q_OBJECT
public:
    explicit Tfrm_itemgroupfatheredit(FormContext context, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    // The new group's id after a save; 0 before.
    int groupId() const { return groupId_; }

protected:
    bool save() override;

private:
    QLineEdit* name_;
    int groupId_ = 0;
};

// "维修项目组合": the item groups and their lines on the left, the labour catalogue on the
// right. "︾" prices the chosen catalogue row with the labour pricing dialog and adds it to the
// current group at once; "︽" removes the current line. Every change needs the edit right.
class Tfrm_itemgroupview : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_itemgroupview(FormContext context, QWidget* parent = nullptr);

    ItemGroupPanel* groups() const { return groups_; }
    PickerWidget* catalogue() const { return catalogue_; }

    void addGroup();
    void removeGroup();
    // Prices the catalogue row and adds it to the current group.
    void addLine(const QVariantMap& catalogueRow);
    void removeLine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool mayEdit();
    void tell(const QString& headline, const QString& detail = {});

    FormContext context_;
    ItemGroupPanel* groups_;
    PickerWidget* catalogue_;
    bool opened_ = false;
};

// "组合项目查询": picks an item group for a work order; "选定" or a double click closes it
// with the group's id.
class Tfrm_itemgroup_xd : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_itemgroup_xd(FormContext context, QWidget* parent = nullptr);

    ItemGroupPanel* groups() const { return groups_; }
    // The chosen group's id once accepted; 0 otherwise.
    int chosenGroupId() const { return chosen_; }
    void choose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormContext context_;
    ItemGroupPanel* groups_;
    int chosen_ = 0;
    bool opened_ = false;
};

} // namespace cl
