#include "main/core/framework/base_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const char* const kOwnEnter = "cl_ownEnter";

// Yellow under the focus, a dark brown-red frame and the button face elsewhere.
const QString kDataEntryStyle = uR"(
QLineEdit, QComboBox, QAbstractSpinBox, QPlainTextEdit, QTextEdit {
    border: 1px solid rgb(128,64,64); background-color: palette(button);
}
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus {
    background-color: yellow;
}
)"_s;

bool isMultiLineEdit(const QObject* object)
{
    // The viewport of a text edit receives the keys' parent chain; both count.
    for (const QObject* o = object; o; o = o->parent())
        if (qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o))
            return true;
        else if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    return false;
}

// A box that shows a value the user cannot change (a goods name, an amount due).
bool isReadOnlyText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return spin->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->isReadOnly();
    return false;
}

bool takesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
           widget->isVisibleTo(widget->window()) && !widget->focusProxy();
}

} // namespace

BaseDialog::BaseDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(u"无最大小化,TAB模拟"_s);
    setStyleSheet(kDataEntryStyle);
    // Sees every key of the window before the focused control does (key preview).
    qApp->installEventFilter(this);
}

BaseDialog::~BaseDialog()
{
    qApp->removeEventFilter(this);
}

void BaseDialog::keepOwnEnter(QWidget* control)
{
    control->setProperty(kOwnEnter, true);
}

bool BaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    // A key a control ignored travels on to its parents: judge by the control that had it first.
    const QWidget* origin = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
    if (isMultiLineEdit(origin) || origin->property(kOwnEnter).toBool()) return false;
    moveToNextTypedField();
    return true;
}

void BaseDialog::moveToNextTypedField()
{
    // Enter walks on like Tab but passes over boxes that only show a value (an amount, a name).
    const QWidget* first = nullptr;
    do {
        focusNextChild();
        QWidget* now = QApplication::focusWidget();
        if (!now || now == first || !isReadOnlyText(now)) return;
        if (!first) first = now;
    } while (true);
}

void BaseDialog::showEvent(QShowEvent* event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        applyDataEntryLook();
        // No button is "default": Enter must never press one behind the user's back.
        for (QPushButton* button : findChildren<QPushButton*>()) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        // Never larger than the screen, and on it: a shop's screen may be 1366×768.
        const QRect available = screen() ? screen()->availableGeometry() : QRect();
        QSize fixed = size().expandedTo(minimumSizeHint());
        if (available.isValid()) fixed = fixed.boundedTo(available.size());
        setFixedSize(fixed);
        const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry() : available;
        if (area.isValid()) {
            QRect placed(area.center() - rect().center(), fixed);
            if (available.isValid())
                placed.moveTopLeft(
                    {qBound(available.left(), placed.left(), available.right() - fixed.width() + 1),
                     qBound(available.top(), placed.top(), available.bottom() - fixed.height() + 1)});
            move(placed.topLeft());
        }
        // The controls stand where the user will see them only once the final size is laid out.
        if (layout()) layout()->activate();
        orderFocusByPlace();
        openOnFirstTypedField();
    }
    QDialog::showEvent(event);
}

void BaseDialog::orderFocusByPlace()
{
    // Controls join the focus chain in the order they were made, which is not where they stand.
    // Tab and Enter go the way the user reads: row by row from the top, left to right in a row.
    struct Placed {
        QWidget* widget;
        QPoint at;
    };
    std::vector<Placed> placed;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && takesTabFocus(w) && w->isVisible())
            placed.push_back({w, w->mapTo(this, QPoint())});
    if (placed.size() < 2) return;
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.at.y() < b.at.y(); });
    // Controls whose tops lie within a few pixels of a row's first control share its row.
    constexpr int kRowTolerance = 12;
    for (auto rowStart = placed.begin(); rowStart != placed.end();) {
        auto rowEnd = std::find_if(rowStart, placed.end(), [&](const Placed& p) {
            return p.at.y() > rowStart->at.y() + kRowTolerance;
        });
        std::stable_sort(rowStart, rowEnd,
                         [](const Placed& a, const Placed& b) { return a.at.x() < b.at.x(); });
        rowStart = rowEnd;
    }
    for (std::size_t i = 1; i < placed.size(); ++i)
        setTabOrder(placed[i - 1].widget, placed[i].widget);
}

void BaseDialog::openOnFirstTypedField()
{
    QWidget* start = focusWidget();
    if (!start)
        for (QWidget* w = nextInFocusChain(); w != this && !start; w = w->nextInFocusChain())
            if (isAncestorOf(w) && takesTabFocus(w)) start = w;
    // A window whose focus would start on a button (made first, as the editors' are) starts on
    // its first field instead.
    if (!start || !(isReadOnlyText(start) || qobject_cast<QPushButton*>(start))) return;
    for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain())
        if (isAncestorOf(w) && takesTabFocus(w) && !isReadOnlyText(w) && !qobject_cast<QAbstractButton*>(w)) {
            w->setFocus(Qt::TabFocusReason);
            // What stands there (a proposed quantity) is replaced by what the user types.
            if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
            return;
        }
}

void BaseDialog::applyDataEntryLook()
{
    for (QDateEdit* date : findChildren<QDateEdit*>())
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
}

} // namespace cl
