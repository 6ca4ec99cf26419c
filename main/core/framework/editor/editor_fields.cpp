/*
 * Builds the field widgets that editors assemble: named line edits, editable combos with nothing
 * chosen, date boxes that may stay blank, small buttons beside a field, a confirm-and-close row,
 * and FieldGrid, which places caption and field pairs two to a row. optionalDateEdit, optionalDate
 * and showOptionalDate share kNoDate. It is the box's minimum date, which Qt shows as the special
 * value text " ", and it reads back as an invalid QDate. Each widget is created without a parent,
 * so the caller's layout gives it one.
 */
#include "main/core/framework/editor/editor_fields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The minimum date of optional date boxes, so it is the date shown blank and read back as no date.
const QDate kNoDate(1900, 1, 1);

} // namespace

QLineEdit* namedLineEdit(const QString& objectName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    return edit;
}

QComboBox* editableCombo(const QString& objectName, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setEditable(true);
    box->addItems(items);
    // Index -1 leaves the box empty, so an untouched combo reads as an empty text rather than as
    // its first item.
    box->setCurrentIndex(-1);
    return box;
}

QDateEdit* optionalDateEdit(const QString& objectName)
{
    auto* edit = new QDateEdit;
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(u" "_s);
    edit->setDate(kNoDate);
    return edit;
}

QDate optionalDate(const QDateEdit* edit)
{
    return edit->date() == kNoDate ? QDate() : edit->date();
}

void showOptionalDate(QDateEdit* edit, const QDate& date)
{
    edit->setDate(date.isValid() ? date : kNoDate);
}

QPushButton* fieldButton(const QString& text, const QString& objectName, const QString& accessibleName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // The width is the text's advance plus 16 px of padding, but never below 32. A caption 10 px
    // wide gives 32, and one 40 px wide gives 56.
    button->setMaximumWidth(qMax(32, button->fontMetrics().horizontalAdvance(text) + 16));
    return button;
}

QHBoxLayout* confirmCloseRow(QDialog* dialog, QPushButton* confirm)
{
    auto* close = new QPushButton(u"关闭"_s);
    close->setObjectName(u"btn_close"_s);
    // Only "关闭" is wired here; the caller connects `confirm` to its own action.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(close);
    return row;
}

QWidget* withButtons(QWidget* field, const QList<QPushButton*>& buttons)
{
    auto* cell = new QWidget;
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Stretch 1 gives the field all spare width, while the buttons keep their natural size.
    row->addWidget(field, 1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return cell;
}

void FieldGrid::add(const QString& caption, QWidget* input, QWidget* cell, bool required)
{
    auto* label = new QLabel(caption);
    label->setBuddy(input);
    if (required) label->setStyleSheet(u"color: red"_s);
    // Screen readers find a label only beside its control, not beside the cell holding it.
    if (cell && input->accessibleName().isEmpty())
        input->setAccessibleName(QString(caption).remove(u' ').remove(u':'));
    // A pair in column c takes grid columns 2c (label) and 2c+1 (field). The second pair on a row
    // moves the next add to column 0 of the following row.
    grid_->addWidget(label, row_, column_ * 2);
    grid_->addWidget(cell ? cell : input, row_, column_ * 2 + 1);
    if (++column_ == 2) {
        column_ = 0;
        ++row_;
    }
}

void FieldGrid::addWide(const QString& caption, QWidget* input, bool required)
{
    // A half-filled row is closed first, so the wide field never shares a row with a pair.
    if (column_ != 0) {
        column_ = 0;
        ++row_;
    }
    auto* label = new QLabel(caption);
    label->setBuddy(input);
    if (required) label->setStyleSheet(u"color: red"_s);
    grid_->addWidget(label, row_, 0, Qt::AlignTop);
    // The field spans grid columns 1 to 3, the width of both pairs' field and second-label
    // columns.
    grid_->addWidget(input, row_, 1, 1, 3);
    ++row_;
}

} // namespace cl
