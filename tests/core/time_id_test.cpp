/*
 * Checks the time-based id generators. Long ids are fourteen date-time digits followed by a
 * counter and never repeat, whether drawn singly or in batches. Short ids have a counter padded to
 * the requested width and reject widths outside the accepted range.
 */
#include "common/program_clock.h"
#include "main/core/services/time_id.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TimeBasedId, HasTheTimeFormatAndNeverRepeats)
{
    // Fourteen date-time digits, the first eight being today's date as checked below, then one to
    // nine counter digits.
    const QRegularExpression shape(u"^\\d{14}\\d{1,9}$"_s);
    QSet<QString> seen;
    // Single ids and ids drawn many at once share one pool of numbers.
    for (int i = 0; i < 20000; ++i) {
        // Every hundredth pass draws a batch of 250 instead of a single id.
        const QStringList ids = i % 100 == 0 ? cl::timeBasedIds(250) : QStringList{cl::timeBasedId()};
        for (const QString& id : ids) {
            ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
            ASSERT_FALSE(seen.contains(id)) << id.toStdString();
            seen.insert(id);
        }
    }
    // The 200 batch passes give 200 × 250 = 50000 ids and the other 19800 passes one each, 69800
    // distinct ids in all.
    EXPECT_EQ(seen.size(), 20000 - 200 + 200 * 250);
    EXPECT_EQ(cl::timeBasedId().left(8), cl::ProgramClock::today().toString(u"yyyyMMdd"_s));
}

TEST(ShortTimeBasedId, IsZeroFilledAndUniqueUntilTheNumbersRunOut)
{
    const QRegularExpression shape(u"^\\d{12}\\d{2}$"_s);
    QSet<QString> seen;
    // Two digits leave 99 numbers per second (0 to 98).
    for (int i = 0; i < 60; ++i) {
        const QString id = cl::shortTimeBasedId(2);
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        EXPECT_FALSE(seen.contains(id)) << id.toStdString();
        seen.insert(id);
    }
    // Widths 0 and 10 both fall outside the accepted range.
    EXPECT_THROW(cl::shortTimeBasedId(0), std::invalid_argument);
    EXPECT_THROW(cl::shortTimeBasedId(10), std::invalid_argument);
}

} // namespace
