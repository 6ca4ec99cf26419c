/*
 * Builds the collapsible group bar: a scroll area holds one vertical layout in which each group is
 * a checkable header button followed by its column of command buttons. A trailing stretch keeps
 * the groups packed at the top. Buttons go into the column widget that addGroup returns, so
 * addGroup must come first, and groupCaptions reads the headers back from the same layout.
 */
#include "main/core/mainwindow/group_bar.h"

#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cl {

GroupBar::GroupBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"groupbar"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    // groups_ ends with the stretch added below, and addGroup relies on it staying the last item.
    groups_ = new QVBoxLayout(inner);
    groups_->setContentsMargins(2, 2, 2, 2);
    groups_->setSpacing(2);
    groups_->addStretch();
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

QWidget* GroupBar::addGroup(const QString& caption, bool open)
{
    auto* header = new QToolButton;
    header->setObjectName(u"group:"_s + caption);
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(open);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet(u"QToolButton { font-weight: bold; background: #d6e4f5; padding: 4px; }"_s);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 2, 2, 6);
    layout->setSpacing(1);
    column->setVisible(open);
    connect(header, &QToolButton::toggled, column, [header, column](bool shown) {
        column->setVisible(shown);
        header->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    });
    // With only the stretch present the count is 1, so the header goes to 0, the column to 1 and
    // the stretch moves to 2; the next group then inserts at 2.
    const int end = groups_->count() - 1; // before the stretch
    groups_->insertWidget(end, header);
    groups_->insertWidget(end + 1, column);
    return column;
}

QToolButton* GroupBar::addButton(QWidget* group, const QString& caption, bool live)
{
    auto* button = new QToolButton;
    button->setText(caption);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setEnabled(live);
    if (!live) button->setToolTip(u"尚未提供"_s);
    // group must be a column returned by addGroup, whose layout is the QVBoxLayout set there.
    group->layout()->addWidget(button);
    return button;
}

QStringList GroupBar::groupCaptions() const
{
    QStringList captions;
    for (int i = 0; i < groups_->count(); ++i) {
        // Columns are plain widgets and the stretch has no widget, so the cast yields null for
        // both; only the checkable headers add a caption.
        auto* header = qobject_cast<QToolButton*>(groups_->itemAt(i)->widget());
        if (header && header->isCheckable()) captions << header->text();
    }
    return captions;
}

} // namespace cl
