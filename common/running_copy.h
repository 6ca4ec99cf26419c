#pragma once

#include "common/single_instance_guard.h"

#include <QObject>
#include <QString>

class QLocalServer;

namespace cl {

// One copy of a resident program per workstation: a later start asks the running copy to show
// its window and ends, so that two copies never work the same schedule.
class RunningCopy : public QObject {
    Q_OBJECT
public:
    // `lockDir` is the folder shared by every copy on this computer; `name` tells programs apart.
    RunningCopy(const QString& lockDir, const QString& name, QObject* parent = nullptr);
    ~RunningCopy() override;

    // True when this process is now the only copy: it then listens for later starts. False when
    // another copy runs; that copy has been asked to show itself (when it still answers).
    bool becomeTheOnlyCopy();

signals:
    // A later start asked this copy to show its window.
    void showRequested();

private:
    QString serverName() const;

    QString lockDir_;
    QString name_;
    SingleInstanceGuard guard_;
    QLocalServer* server_ = nullptr;
};

} // namespace cl
