#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace cl {

// The windows that want to hear of a LAN notice. A window joins with the exact notice text and
// what to run; it leaves by being destroyed. The program's Workstation owns the one registry and
// windows reach it through their form context. Lives on the user-interface thread.
class NoticeRegistry {
public:
    // Runs `refresh` whenever `notice` is dispatched while `receiver` lives. Joining again with
    // the same receiver and text replaces the earlier refresh, so re-shown windows do not
    // refresh twice.
    void join(const QString& notice, QObject* receiver, std::function<void()> refresh);
    // Runs the refresh of every living receiver that joined with exactly this text. A refresh
    // may join or destroy receivers; one destroyed meanwhile is not run.
    void dispatch(const QString& notice);

private:
    struct Member {
        QString notice;
        QPointer<QObject> receiver;
        std::function<void()> refresh;
    };
    void dropDestroyed();

    std::vector<Member> members_;
};

} // namespace cl
