/*
 * Checks that only one copy runs for each lock folder and name. A later copy's claim fails and
 * signals the running copy to show itself, while a different folder or a different name claims on
 * its own.
 */
#include "common/running_copy.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RunningCopyTest, ALaterStartEndsAndBringsTheRunningCopyUp)
{
    QTemporaryDir locks;
    cl::RunningCopy first(locks.path(), u"Backup"_s);
    QSignalSpy shown(&first, &cl::RunningCopy::showRequested);
    ASSERT_TRUE(first.becomeTheOnlyCopy());

    cl::RunningCopy second(locks.path(), u"Backup"_s);
    EXPECT_FALSE(second.becomeTheOnlyCopy());
    // The request reaches the first copy asynchronously, so the spy waits up to five seconds and
    // then expects exactly one signal.
    EXPECT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);

    // Another program, or the same one installed in another folder's lock space, runs beside it.
    QTemporaryDir otherLocks;
    cl::RunningCopy elsewhere(otherLocks.path(), u"Backup"_s);
    EXPECT_TRUE(elsewhere.becomeTheOnlyCopy());
    cl::RunningCopy otherProgram(locks.path(), u"dbrestore"_s);
    EXPECT_TRUE(otherProgram.becomeTheOnlyCopy());
}

} // namespace
