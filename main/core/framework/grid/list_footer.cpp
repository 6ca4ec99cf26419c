#include "main/core/framework/grid/list_footer.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace cl {

namespace {

// The footer is a line of text to assistive technology, its texts as its name.
QAccessibleInterface* footerAsText(const QString& className, QObject* object)
{
    if (className != QLatin1String(ListFooter::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
}

} // namespace

ListFooter::ListFooter(QTableView* grid, QWidget* parent)
    : QWidget(parent)
    , grid_(grid)
{
    setObjectName(QStringLiteral("footer"));
    static const bool asText = (QAccessible::installFactory(footerAsText), true);
    Q_UNUSED(asText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void ListFooter::setTexts(const QHash<int, QString>& textByColumn, const QSet<int>& rightAligned)
{
    texts_ = textByColumn;
    rightAligned_ = rightAligned;
    update();
    // Screen readers read the footer as text (it is painted, not made of labels).
    setAccessibleName(spokenText());
}

QSize ListFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void ListFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().buttonText().color());
    // Columns start where the grid's viewport starts (after the row indicator and the frame).
    const int origin =
        grid_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QHeaderView* header = grid_->horizontalHeader();
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) {
        if (header->isSectionHidden(it.key())) continue;
        const int left = header->sectionViewportPosition(it.key());
        const bool right = rightAligned_.contains(it.key());
        // A text that starts at the left may run on under the next columns without a text of
        // their own (a long count, the cash figures).
        int end = left + header->sectionSize(it.key());
        if (!right) {
            end = header->length() - header->offset();
            for (int column = header->visualIndex(it.key()) + 1; column < header->count(); ++column) {
                const int logical = header->logicalIndex(column);
                if (texts_.contains(logical) && !header->isSectionHidden(logical)) {
                    end = header->sectionViewportPosition(logical);
                    break;
                }
            }
        }
        const QRect cell(origin + left + 3, 0, end - left - 6, height());
        painter.drawText(cell, Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft), it.value());
    }
}

QString ListFooter::spokenText() const
{
    // In the order of the columns, as the eye reads the row.
    QStringList parts;
    const QHeaderView* header = grid_->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const int logical = header->logicalIndex(column);
        if (texts_.contains(logical) && !header->isSectionHidden(logical)) {
            const QString title =
                grid_->model() ? grid_->model()->headerData(logical, Qt::Horizontal).toString() : QString();
            const QString& text = texts_.value(logical);
            // A count or a flow says what it is; a bare sum takes its column's title.
            parts << (text.contains(u'：') || title.isEmpty() ? text : title + u'：' + text);
        }
    }
    return parts.join(u'　');
}

} // namespace cl
