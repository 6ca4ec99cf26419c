#include "common/notice_registry.h"

#include <algorithm>

namespace cl {

void NoticeRegistry::dropDestroyed()
{
    std::erase_if(members_, [](const Member& member) { return member.receiver.isNull(); });
}

void NoticeRegistry::join(const QString& notice, QObject* receiver, std::function<void()> refresh)
{
    if (!receiver || !refresh) return;
    dropDestroyed();
    const auto same = std::find_if(members_.begin(), members_.end(), [&](const Member& member) {
        return member.receiver == receiver && member.notice == notice;
    });
    if (same != members_.end())
        same->refresh = std::move(refresh);
    else
        members_.push_back({notice, receiver, std::move(refresh)});
}

void NoticeRegistry::dispatch(const QString& notice)
{
    dropDestroyed();
    // A refresh may join (growing members_) or destroy windows: work on a copy and look at
    // each receiver again just before its turn.
    std::vector<Member> called;
    std::copy_if(members_.begin(), members_.end(), std::back_inserter(called),
                 [&](const Member& member) { return member.notice == notice; });
    for (const Member& member : called) {
        if (member.receiver) member.refresh();
    }
}

} // namespace cl
