/*
 * Draws the repair workflow as clickable tiles joined by arrows. The picture makes one tile button
 * per id in stepIds(), in that order, and re-emits each click as stepClicked with the tile's id.
 * The position tables below and the arrow pairs index tiles by that same order. Each resize
 * restarts a single-shot timer, and when it fires the tiles are sized and placed as fractions of
 * the area. Painting then draws the background and an arrow between the current geometries of each
 * listed pair.
 */
#include "main/core/mainwindow/workflow_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Where each picture sits, as fractions of the work area (centre points), and the arrows
// between them as pairs of picture indexes.
struct Place {
    double x;
    double y;
};
// Entry i is the centre of steps_[i], so it follows the order of stepIds(). layOut reads one entry
// per step, so a new step id needs a place here too.
const Place kPlaces[] = {
    {0.12, 0.25}, // 委托估价
    {0.37, 0.25}, // 维修派工
    {0.62, 0.25}, // 维修领料
    {0.12, 0.70}, // 快速开单
    {0.87, 0.70}, // 会员卡信息
    {0.62, 0.70}, // 采购入库
    {0.87, 0.25}, // 维修竣工
    {0.37, 0.70}, // 洗车排号
    {0.87, 0.47}, // 维修结算
};
// Each pair means from index, to index. For example, {2, 6} draws an arrow from 维修领料 to 维修竣工.
const std::pair<int, int> kArrows[] = {{0, 1}, {1, 2}, {2, 6}, {6, 8}, {5, 2}, {3, 8}, {4, 8}, {7, 4}};

} // namespace

WorkflowStep::WorkflowStep(const QString& commandId, QWidget* parent)
    : QAbstractButton(parent)
    , commandId_(commandId)
{
    setObjectName(u"img:"_s + commandId);
    setText(commandId);
    setCursor(Qt::PointingHandCursor);
}

void WorkflowStep::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Disabled tiles turn grey, and hovered ones a lighter blue. The gradient, the border and the
    // inner dot all derive from this one base colour.
    const QColor base = isEnabled() ? (underMouse() ? QColor(0x3f, 0x8c, 0xd9) : QColor(0x2f, 0x6f, 0xb5))
                                    : QColor(0xa8, 0xa8, 0xa8);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, base.lighter(140));
    fill.setColorAt(1, base);
    p.setPen(QPen(base.darker(130), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 10, 10);
    // A small gear-like mark above the caption.
    const QPointF centre(tile.center().x(), tile.top() + tile.height() * 0.35);
    const double r = tile.height() * 0.16;
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, r, r);
    p.setBrush(base);
    p.drawEllipse(centre, r * 0.45, r * 0.45);
    QFont font = p.font();
    // The caption is 18% of the tile height, with a floor of 10 px. An 80 px tile gets 14 px text.
    font.setPixelSize(qMax(10, int(tile.height() * 0.18)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(tile.left(), tile.top() + tile.height() * 0.55, tile.width(), tile.height() * 0.4),
               Qt::AlignCenter, text());
}

WorkflowPicture::WorkflowPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"workflow"_s);
    for (const QString& id : stepIds()) {
        auto* s = new WorkflowStep(id, this);
        // The id is captured by value, so each tile emits its own id even after the loop has moved
        // on.
        connect(s, &QAbstractButton::clicked, this, [this, id] { emit stepClicked(id); });
        steps_.push_back(s);
    }
    // Resizing while dragging restarts the timer each time, so layout runs once, 50 ms after the
    // last resize.
    layoutTimer_.setSingleShot(true);
    layoutTimer_.setInterval(50);
    connect(&layoutTimer_, &QTimer::timeout, this, &WorkflowPicture::layOut);
}

const QStringList& WorkflowPicture::stepIds()
{
    static const QStringList ids{u"委托估价"_s, u"维修派工"_s, u"维修领料"_s, u"快速开单"_s, u"会员卡信息"_s,
                                 u"采购入库"_s, u"维修竣工"_s, u"洗车排号"_s, u"维修结算"_s};
    return ids;
}

WorkflowStep* WorkflowPicture::step(const QString& commandId) const
{
    for (WorkflowStep* s : steps_)
        if (s->commandId() == commandId) return s;
    return nullptr;
}

void WorkflowPicture::setLive(const QString& commandId, bool live)
{
    if (WorkflowStep* s = step(commandId)) {
        s->setEnabled(live);
        // A tile that is not live is disabled and explains itself in its tooltip. Going live again
        // clears the tooltip.
        s->setToolTip(live ? QString() : u"尚未提供"_s);
    }
}

void WorkflowPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTimer_.start();
}

void WorkflowPicture::layOut()
{
    // Tiles are a seventh of the width and a sixth of the height, at least 60×45. For a 700×480
    // area: 100×80 tiles, and step 0's centre (84, 120) gives a rectangle starting at (34, 80).
    const QSize tile(qMax(60, width() / 7), qMax(45, height() / 6));
    for (size_t i = 0; i < steps_.size(); ++i) {
        const QPoint centre(int(kPlaces[i].x * width()), int(kPlaces[i].y * height()));
        steps_[i]->setGeometry(QRect(centre - QPoint(tile.width() / 2, tile.height() / 2), tile));
    }
    update();
}

void WorkflowPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    background.setColorAt(1, QColor(0xdd, 0xe8, 0xf3));
    p.fillRect(rect(), background);
    p.setPen(QPen(QColor(0xe0, 0x8a, 0x1e), 3));
    p.setBrush(QColor(0xe0, 0x8a, 0x1e));
    for (const auto& [from, to] : kArrows) {
        const QRectF a = steps_[size_t(from)]->geometry();
        const QRectF b = steps_[size_t(to)]->geometry();
        // From edge to edge along the line between the centres.
        const QLineF centres(a.center(), b.center());
        // The direction d is scaled until it meets the nearer side of the tile. A zero component
        // gets 1e9 so that axis never limits. The 1.05 factor puts the end just outside the
        // border. For centres (100,50)→(300,50) and a 100-wide tile: sx = 50/200 = 0.25, so the
        // start is at x = 100 + 200·0.25·1.05 = 152.5.
        const auto edge = [](const QRectF& r, const QLineF& line, bool atStart) {
            const QPointF c = atStart ? line.p1() : line.p2();
            const QPointF d = atStart ? line.p2() - line.p1() : line.p1() - line.p2();
            const double sx = d.x() == 0 ? 1e9 : (r.width() / 2) / std::abs(d.x());
            const double sy = d.y() == 0 ? 1e9 : (r.height() / 2) / std::abs(d.y());
            return c + d * std::min(sx, sy) * 1.05;
        };
        const QLineF arrow(edge(a, centres, true), edge(b, centres, false));
        p.drawLine(arrow);
        // dy is negated because screen y grows downward. The two head points lie 10 px back from
        // the tip at ±0.45 rad, with the sine sign flipped back into screen coordinates.
        const double angle = std::atan2(-arrow.dy(), arrow.dx());
        const QPointF tip = arrow.p2();
        const double size = 10;
        QPolygonF head;
        head << tip << tip - QPointF(std::cos(angle - 0.45) * size, -std::sin(angle - 0.45) * size)
             << tip - QPointF(std::cos(angle + 0.45) * size, -std::sin(angle + 0.45) * size);
        p.drawPolygon(head);
    }
}

} // namespace cl
