#pragma once

#include <QDialog>

namespace cl {

// Base of every window of the main program: a fixed-size dialog without minimise and maximise
// boxes, centred over its parent, where Enter moves on like Tab (never "saves") and every
// data-entry control has the same look.
class BaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit BaseDialog(QWidget* parent = nullptr);
    ~BaseDialog() override;

    // A control that handles Enter itself (a search box) is left out of Enter-as-Tab.
    static void keepOwnEnter(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Gives the data-entry look and "yyyy-MM-dd" dates to the controls present now; called when
    // the window is first shown, and again by windows that add controls later.
    void applyDataEntryLook();

private:
    void orderFocusByPlace();
    // A window opens on the field the user types first: when the focus would start on a box the
    // user cannot change or on a button, it starts on the next control that takes input instead.
    void openOnFirstTypedField();
    void moveToNextTypedField();

    bool shownOnce_ = false;
};

} // namespace cl
