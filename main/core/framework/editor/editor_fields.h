#pragma once

#include <QDate>
#include <functional>

class QComboBox;
class QDateEdit;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace cl {

// The pieces editors build their fields from.

QLineEdit* namedLineEdit(const QString& objectName);
// A drop-down of `items` that also takes free text, showing none of them at first.
QComboBox* editableCombo(const QString& objectName, const QStringList& items);
// A date box that shows nothing (and reads as an invalid date) while the date is not known.
QDateEdit* optionalDateEdit(const QString& objectName);
QDate optionalDate(const QDateEdit* edit);
void showOptionalDate(QDateEdit* edit, const QDate& date);

// A small button beside a field, its caption as its text and accessible name.
QPushButton* fieldButton(const QString& text, const QString& objectName, const QString& accessibleName);
// The row under a small dialog's fields: `confirm` and "关闭" (which rejects the dialog), to the right.
QHBoxLayout* confirmCloseRow(QDialog* dialog, QPushButton* confirm);
// The field with buttons to its right, in one cell; the field stays the labels' buddy.
QWidget* withButtons(QWidget* field, const QList<QPushButton*>& buttons);

// Adds "caption field" pairs to a grid, two pairs a row; required captions are red (the
// refusals point at "red" fields).
class FieldGrid {
public:
    explicit FieldGrid(QGridLayout* grid)
        : grid_(grid)
    {}
    // `input` is the control the label names; `cell` what stands in the grid (input and buttons).
    void add(const QString& caption, QWidget* input, QWidget* cell = nullptr, bool required = false);
    // A field over the whole width on a row of its own.
    void addWide(const QString& caption, QWidget* input, bool required = false);

private:
    QGridLayout* grid_;
    int row_ = 0;
    int column_ = 0;
};

} // namespace cl
