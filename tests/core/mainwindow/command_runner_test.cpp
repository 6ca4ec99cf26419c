/*
 * Tests CommandRunner with a hand-built CommandEnvironment whose rights check grants every key and
 * whose tell hook records each message. The first test throws each kind of failure both from a
 * command's action and from its window factory, and expects Failed with one message whose headline
 * and detail depend on the kind. The second test gives two catalogue commands windows through
 * provideWindow and checks that each window sees its own catalogue row, both as the command and in
 * the environment's opening context. It also checks that providing a window twice, or for an
 * unknown id, throws.
 */
#include "common/db_error.h"
#include "main/core/mainwindow/command_runner.h"
#include "main/core/services/document_number.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One message as the runner reported it through the tell hook.
struct Told {
    QString headline;
    QString detail;
};

// Every kind of failure a command can meet is shown in the system message box and abandons the
// command; none of them ends the program.
TEST(CommandRunner, EveryKindOfFailureIsToldAndAbandonsTheCommand)
{
    struct Case {
        const char* kind;
        std::function<void()> fail;
        QString headline;
        QString detail;
    };
    // DbError keeps its own message as the headline and its SQL as the detail, and exhausted
    // document numbers show their message with an empty detail. The std exceptions get a fixed
    // headline per type with what() as the detail, and a throw that is not a std::exception gets
    // the program-error headline with the unknown-error detail.
    const std::vector<Case> cases = {
        {"database", [] { throw cl::DbError(u"SQL语句执行失败"_s, u"INSERT INTO x VALUES (1)"_s); },
         u"SQL语句执行失败"_s, u"INSERT INTO x VALUES (1)"_s},
        {"numbers exhausted",
         [] { throw cl::DocumentNumbersExhausted("今日单据编号已用完（每日最多26999张）"); },
         u"今日单据编号已用完（每日最多26999张）"_s, u""_s},
        {"invalid argument", [] { throw std::invalid_argument("金额小数位数必须在 0 到 4 之间：5"); },
         u"数据无效，本次操作已取消"_s, u"金额小数位数必须在 0 到 4 之间：5"_s},
        {"overflow", [] { throw std::overflow_error("金额超出范围"); }, u"数值超出允许范围，本次操作已取消"_s,
         u"金额超出范围"_s},
        {"out of range", [] { throw std::out_of_range("document count out of range"); },
         u"程序错误，本次操作已取消"_s, u"document count out of range"_s},
        {"not a std::exception", [] { throw 42; }, u"程序错误，本次操作已取消"_s, u"未知错误"_s},
    };
    for (const Case& c : cases) {
        std::vector<Told> told;
        cl::CommandEnvironment environment;
        // Granting every key lets the run get past the rights check and reach the failing code.
        environment.form.isGranted = [](const QString&) { return true; };
        environment.form.tell = [&told](const QString& headline, const QString& detail, QWidget*) {
            told.push_back({headline, detail});
        };
        cl::CommandRunner runner(environment);

        cl::Command byAction;
        byAction.caption = u"动作"_s;
        // The same failure is reached once through an action and once through a window factory, so
        // both paths must report it alike.
        byAction.action = c.fail;
        cl::Command byWindow;
        byWindow.caption = u"窗口"_s;
        byWindow.window = [&c](const cl::CommandEnvironment&, const cl::Command&,
                               QWidget*) -> std::unique_ptr<QDialog> {
            c.fail();
            // Never reached, because the call above always throws.
            return nullptr;
        };
        for (const cl::Command* command : {&byAction, &byWindow}) {
            // Clearing per command makes each run account for exactly one message.
            told.clear();
            EXPECT_EQ(runner.run(*command), cl::CommandRunner::Outcome::Failed) << c.kind;
            ASSERT_EQ(told.size(), 1u) << c.kind;
            EXPECT_EQ(told[0].headline, c.headline) << c.kind;
            EXPECT_EQ(told[0].detail, c.detail) << c.kind;
        }
    }
}

// A subsystem makes a command live by providing its window; the window is given the command's
// row of the one catalogue (edit key, caption of the opened window, report kind).
TEST(CommandRunner, AProvidedWindowGetsItsCommand)
{
    cl::CommandCatalogue catalogue = cl::CommandCatalogue::standard();
    // Before a window is provided the command is not live.
    ASSERT_FALSE(catalogue.find(u"采购退货"_s)->isLive());
    QStringList seen;
    catalogue.provideWindow(u"采购退货"_s,
                            [&seen](const cl::CommandEnvironment& env, const cl::Command& command,
                                    QWidget*) -> std::unique_ptr<QDialog> {
                                seen << command.editKey << command.caption;
                                // The window's context carries the same, for the framework's bases.
                                seen << env.form.opening.editKey << env.form.opening.caption;
                                auto dialog = std::make_unique<QDialog>();
                                // The queued reject closes the dialog once events are processed,
                                // so the run finishes without a user.
                                QMetaObject::invokeMethod(dialog.get(), &QDialog::reject,
                                                          Qt::QueuedConnection);
                                return dialog;
                            });
    catalogue.provideWindow(
        u"应收款统计"_s,
        [&seen](const cl::CommandEnvironment& env, const cl::Command& command,
                QWidget*) -> std::unique_ptr<QDialog> {
            seen << QString::number(command.reportKind) << command.windowCaption;
            // For a report command the opening context carries the window caption, not the menu
            // caption.
            seen << QString::number(env.form.opening.reportKind) << env.form.opening.caption;
            auto dialog = std::make_unique<QDialog>();
            QMetaObject::invokeMethod(dialog.get(), &QDialog::reject, Qt::QueuedConnection);
            return dialog;
        });
    cl::CommandEnvironment environment;
    environment.form.isGranted = [](const QString&) { return true; };
    cl::CommandRunner runner(environment);
    EXPECT_EQ(runner.run(*catalogue.find(u"采购退货"_s)), cl::CommandRunner::Outcome::Done);
    EXPECT_EQ(runner.run(*catalogue.find(u"应收款统计"_s)), cl::CommandRunner::Outcome::Done);
    // Expected in order: the edit key and caption of 采购退货, seen once as the command and once in
    // the opening context, then kind 26 and its window caption for 应收款统计, likewise twice.
    EXPECT_EQ(seen, (QStringList{u"p_stockreceive_edit"_s, u"采购退货"_s, u"p_stockreceive_edit"_s,
                                 u"采购退货"_s, u"26"_s, u"时间点应付款查询_只统计已结算单子"_s, u"26"_s,
                                 u"时间点应付款查询_只统计已结算单子"_s}));

    // A second window for the same command and a window for an unknown id both throw
    // std::logic_error.
    EXPECT_THROW(catalogue.provideWindow(u"采购退货"_s, {}), std::logic_error) << "a second window";
    EXPECT_THROW(catalogue.provideWindow(u"没有这个命令"_s, {}), std::logic_error);
}

} // namespace
