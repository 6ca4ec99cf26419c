#pragma once

#include <QAbstractButton>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace cl {

// One clickable picture of the workflow: a painted tile with the command's caption.
class WorkflowStep : public QAbstractButton {
    Q_OBJECT
public:
    WorkflowStep(const QString& commandId, QWidget* parent = nullptr);
    QString commandId() const { return commandId_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString commandId_;
};

// The work area: the repair workflow as pictures joined by arrows. After every resize a
// timer lays the pictures out in proportion to the area.
class WorkflowPicture : public QWidget {
    Q_OBJECT
public:
    explicit WorkflowPicture(QWidget* parent = nullptr);

    // The pictures, in their order; each opens the command of the same id.
    static const QStringList& stepIds();
    WorkflowStep* step(const QString& commandId) const;
    void setLive(const QString& commandId, bool live);

signals:
    void stepClicked(const QString& commandId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();

    std::vector<WorkflowStep*> steps_;
    QTimer layoutTimer_;
};

} // namespace cl
