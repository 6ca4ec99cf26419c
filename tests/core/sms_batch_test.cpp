/*
 * Checks nextSmsBatch, which gathers one sender's queued messages from sms_sendhistory into
 * comma-joined lists of row ids and phone numbers. Only rows with state 0, an empty defeasance
 * mark and a non-empty number are taken, and one batch holds at most kSmsBatchLimit rows.
 */
#include "common/unit_of_work.h"
#include "main/core/schema/new_database.h"
#include "main/messaging/sms_batch.h"
#include "tests/support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

class SmsBatchTest : public cl::test::DatabaseTest {
protected:
    // Queues one row; state 0 is unsent and a non-empty voided mark voids it.
    void queue(const QString& smsId, const QString& tel, int state, const QString& voided)
    {
        db().execute(
            u"INSERT INTO sms_sendhistory (sms_id, sendtel, state, defeasance) VALUES (?, ?, ?, ?)"_s,
            {smsId, tel, state, voided});
    }
    QString idOf(const QString& tel)
    {
        return db().scalar(u"SELECT id FROM sms_sendhistory WHERE sendtel = ?"_s, {tel}).toString();
    }
};

TEST_P(SmsBatchTest, TakesOnlyLiveUnsentRowsOfTheSenderWithANumber)
{
    cl::createNewDatabase(db(), u"pw"_s);
    queue(u"A"_s, u"13800000001"_s, 0, u""_s);
    queue(u"A"_s, u"13800000002"_s, 0, u""_s);
    queue(u"A"_s, u"13800000003"_s, 1, u""_s);  // sent
    queue(u"A"_s, u"13800000004"_s, 0, u"√"_s); // voided
    queue(u"A"_s, u""_s, 0, u""_s);             // no number
    queue(u"B"_s, u"13800000006"_s, 0, u""_s);  // other sender

    const cl::SmsBatch batch = cl::nextSmsBatch(db(), u"A"_s);
    // The ids come in the same order as the numbers, both joined by commas.
    EXPECT_EQ(batch.ids, idOf(u"13800000001"_s) + u',' + idOf(u"13800000002"_s));
    EXPECT_EQ(batch.numbers, u"13800000001,13800000002"_s);
    // A sender with no rows gets an empty batch.
    EXPECT_TRUE(cl::nextSmsBatch(db(), u"C"_s).isEmpty());
}

TEST_P(SmsBatchTest, StopsAtTheBatchLimit)
{
    cl::createNewDatabase(db(), u"pw"_s);
    // All the rows are inserted in one unit of work and committed together.
    cl::UnitOfWork work(db());
    for (int i = 0; i < cl::kSmsBatchLimit + 5; ++i)
        queue(u"A"_s, u"1380000%1"_s.arg(i, 4, 10, QChar(u'0')), 0, u""_s);
    work.commit();
    EXPECT_EQ(cl::nextSmsBatch(db(), u"A"_s).ids.split(u',').size(), cl::kSmsBatchLimit);
}

CL_INSTANTIATE_FOR_BACKENDS(SmsBatchTest);

} // namespace
