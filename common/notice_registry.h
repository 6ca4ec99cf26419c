#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace cl {

// The list windows that want to hear of a LAN notice. A window joins with the exact notice
// text and what to run; it leaves by being destroyed. Lives on the user-interface thread.
class NoticeRegistry {
public:
    // The program's registry, which also holds the remembered record number.
    static NoticeRegistry& instance();

    // Runs `refresh` whenever `notice` is dispatched while `receiver` lives. Joining again with
    // the same receiver and text replaces the earlier refresh, so re-shown windows do not
    // refresh twice.
    void join(const QString& notice, QObject* receiver, std::function<void()> refresh);
    // Runs the refresh of every living receiver that joined with exactly this text. A refresh
    // may join or destroy receivers; one destroyed meanwhile is not run.
    void dispatch(const QString& notice);

    // The record a list was on when it was shown, clicked or searched; lists return to it
    // after a refresh.
    int rememberedRecord() const { return rememberedRecord_; }
    void setRememberedRecord(int record) { rememberedRecord_ = record; }

private:
    struct Member {
        QString notice;
        QPointer<QObject> receiver;
        std::function<void()> refresh;
    };
    void dropDestroyed();

    std::vector<Member> members_;
    int rememberedRecord_ = 0;
};

} // namespace cl
