/*
 * Checks the notice registry, where windows join a notice text with a refresh callback and
 * dispatch runs the callbacks joined to exactly that text. Each callback bumps a named counter in
 * the fixture's map. Each test compares the whole map against what it expects, which also proves
 * that no other callback ran.
 */
#include "common/lan_notice.h"
#include "common/notice_registry.h"

#include <QObject>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NoticeRegistryTest : public ::testing::Test {
protected:
    cl::NoticeRegistry registry_;
    std::map<std::string, int> refreshes_; // outlives the windows, so no refresh runs on a dead one

    std::function<void()> counting(const std::string& name)
    {
        // Each call builds a new callback for the given name. Giving a rejoin a different name
        // shows which callback survived.
        return [this, name] { ++refreshes_[name]; };
    }
};

TEST_F(NoticeRegistryTest, DispatchRunsOnlyWhoJoinedThatExactText)
{
    QObject goodsList, clientList, board;
    registry_.join(cl::notice::kChangeGoods, &goodsList, counting("goods"));
    registry_.join(cl::notice::kChangeClient, &clientList, counting("client"));
    registry_.join(cl::notice::kChangeEntrust, &board, counting("board"));
    registry_.join(cl::notice::kChangeBalance, &board, counting("board"));
    // Joining again replaces: a re-shown window does not refresh twice.
    registry_.join(cl::notice::kChangeGoods, &goodsList, counting("goods again"));

    registry_.dispatch(cl::notice::kChangeGoods);
    registry_.dispatch(cl::notice::kChangeEntrust);
    registry_.dispatch(cl::notice::kChangeBalance);
    // Neither this text nor the next matches a joined text exactly, so no client entry may appear
    // in the expected map.
    registry_.dispatch(u"Report:changeclient "_s);
    registry_.dispatch(u"Report:unknown"_s);
    // The board joined two texts and so counts 2. The first goods callback was replaced before any
    // dispatch and never ran.
    EXPECT_EQ(refreshes_, (std::map<std::string, int>{{"goods again", 1}, {"board", 2}}));
}

TEST_F(NoticeRegistryTest, DestroyedWindowsLeave)
{
    auto closed = std::make_unique<QObject>();
    QObject open;
    registry_.join(cl::notice::kChangeSale, closed.get(), counting("closed"));
    registry_.join(cl::notice::kChangeSale, &open, counting("open"));
    // The window is destroyed before dispatch, so its callback must be gone and only the open
    // window's counter appears.
    closed.reset();
    registry_.dispatch(cl::notice::kChangeSale);
    EXPECT_EQ(refreshes_, (std::map<std::string, int>{{"open", 1}}));
}

// A refresh may close another window or open a new one while the notice is being dispatched.
TEST_F(NoticeRegistryTest, RefreshMayCloseAndOpenWindows)
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    QObject opened;
    registry_.join(cl::notice::kChangeStock, first.get(), [&] {
        ++refreshes_["first"];
        second.reset();
        registry_.join(cl::notice::kChangeStock, &opened, counting("opened"));
    });
    registry_.join(cl::notice::kChangeStock, second.get(), counting("second"));
    registry_.dispatch(cl::notice::kChangeStock);
    // The first callback destroyed the second window before its turn, so the second did not run.
    // The window joined during this dispatch was not run in the same pass either.
    EXPECT_EQ(refreshes_, (std::map<std::string, int>{{"first", 1}}));
    registry_.dispatch(cl::notice::kChangeStock);
    // On the next dispatch the joined window runs once. The first callback joins it again, which
    // replaces it rather than adding it, so it still counts 1.
    EXPECT_EQ(refreshes_, (std::map<std::string, int>{{"first", 2}, {"opened", 1}}));
}

} // namespace
