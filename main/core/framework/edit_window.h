#pragma once

#include "main/core/framework/base_dialog.h"
#include "main/core/framework/form_context.h"

class QHBoxLayout;
class QPushButton;
class QStatusBar;

namespace cl {

// Base of the edit windows: a field panel the derived window fills, a button panel with "保存"
// and "关闭", and a status bar. The opening list sets the mode; viewing only disables saving.
class EditWindow : public BaseDialog {
    Q_OBJECT
public:
    enum class Mode { Add = 1, Change = 2, View = 3 };

    explicit EditWindow(FormContext context, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    QWidget* fieldPanel() const { return fieldPanel_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* closeButton() const { return closeButton_; }
    QStatusBar* statusBar() const { return statusBar_; }

protected:
    // Checks and saves the window's record through its service; false when nothing was saved.
    virtual bool save() = 0;

    const FormContext& context() const { return context_; }
    // The system message box over this window.
    void tell(const QString& headline, const QString& detail = {});
    // Shows the failure being handled (a refusal, a database error) in the system message box.
    void tellCurrentFailure();
    // Runs the service call of a save. A refusal or failure is shown and false returned: nothing
    // was saved and the window stays open with what the user typed.
    bool runSave(const std::function<void()>& write);
    // Derived bases put further command buttons before "关闭".
    QHBoxLayout* buttonRow() const { return buttonRow_; }

private:
    FormContext context_;
    Mode mode_ = Mode::Add;
    QWidget* fieldPanel_;
    QHBoxLayout* buttonRow_;
    QPushButton* saveButton_;
    QPushButton* closeButton_;
    QStatusBar* statusBar_;
};

} // namespace cl
