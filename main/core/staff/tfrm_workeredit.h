#pragma once

#include "main/core/framework/edit_window.h"
#include "main/core/services/lookup_values.h"
#include "main/core/staff/employee.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace cl {

class LookupComboBox;
class RightsGroupPanel;

// The employee editor: his data on the first tab, the rights groups and their rights on the
// second. A failed save is shown and the window stays open with everything typed.
class Tfrm_workeredit : public EditWindow {
    Q_OBJECT
public:
    // `employeeId` empty: a new employee. Throws DbError, or std::runtime_error when the
    // employee is no longer there.
    Tfrm_workeredit(FormContext context, const QString& employeeId, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    RightsGroupPanel* rightsPanel() const { return rightsPanel_; }
    // What the fields hold now, as the service would save it.
    Employee employee() const;

protected:
    bool save() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildDataTab();
    void showEmployee(const Employee& e);
    void reloadRightsGroups();
    void applyMode();

    Employee loaded_;
    QTabWidget* tabs_;
    QLineEdit* name_;
    QLineEdit* code_;
    QComboBox* sex_;
    QLineEdit* idCard_;
    QDateEdit* birthday_;
    QDateEdit* joined_;
    // The field with a "…" button beside it that runs `open`.
    QWidget* withEditorButton(QWidget* field, const QString& name, const QString& accessibleName,
                              std::function<void()> open);
    // The lookup editor of the kind; the department's needs p_base_edit.

    LookupComboBox* position_;
    LookupComboBox* department_;
    QLineEdit* tel_;
    QLineEdit* cellphone_;
    QLineEdit* address_;
    QPlainTextEdit* remark_;
    QLineEdit* password_;
    QLineEdit* confirmation_;
    QComboBox* rightsGroup_;
    QComboBox* state_;
    RightsGroupPanel* rightsPanel_;
};

} // namespace cl
