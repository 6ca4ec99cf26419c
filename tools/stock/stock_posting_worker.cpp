// Posts transfers and stock-count corrections as fast as it can for --seconds, on the 20 goods
// that --setup made (two batches each, 1,000 units in each), against the database named by the
// cl.ini in --program-dir. Several copies run at once to show that postings on the same batches
// never lose a movement, never post twice and never share a document number.
// Prints "saved N lost M retried R refused F" and exits 0 when nothing was lost.
#include "common/cl_ini.h"
#include "common/unit_of_work.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/document_service.h"
#include "main/core/stock/stock_documents.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGoods = 20;
const QString kFrom = u"一号库"_s;
const QString kTo = u"二号库"_s;

QString goodsId(int g)
{
    return u"HPBENCH%1"_s.arg(g, 2, 10, QChar(u'0'));
}
QString batchId(int g, bool first)
{
    return u"KCBENCH%1%2"_s.arg(g, 2, 10, QChar(u'0')).arg(first ? u'A' : u'B');
}

void setUp(cl::Database& db)
{
    cl::UnitOfWork work(db);
    for (const QString& storage : {kFrom, kTo})
        db.execute(u"INSERT INTO base (id, storage) VALUES (?, ?)"_s, {u"BENCH"_s + storage, storage});
    for (int g = 1; g <= kGoods; ++g) {
        db.execute(u"INSERT INTO goods (goodsid, goodsname, goodstypeid, defeasance) VALUES (?, ?, '', '')"_s,
                   {goodsId(g), u"机油%1"_s.arg(g)});
        for (const bool first : {true, false})
            db.execute(
                u"INSERT INTO stock (stockid, goodsid, storage, stocknumber, cost, saleprice, salenumber, "
                u"stockreceivesecondaryid) VALUES (?, ?, ?, 1000, 10, 15, 0, '')"_s,
                {batchId(g, first), goodsId(g), first ? kFrom : kTo});
    }
    work.commit();
}

cl::Document transfer(QRandomGenerator& random)
{
    const int g = random.bounded(1, kGoods + 1);
    const bool forward = random.bounded(2) == 0;
    cl::DocumentLine line;
    line.values = {{u"goodsid"_s, goodsId(g)},
                   {u"goodsname"_s, u"机油%1"_s.arg(g)},
                   {u"flittingoutstorage"_s, forward ? kFrom : kTo},
                   {u"flittinginstorage"_s, forward ? kTo : kFrom},
                   {u"outstockid"_s, batchId(g, forward)}};
    line.setNumber(u"flittingcost"_s, cl::Money::fromInt(10));
    line.setNumber(u"flittingnumber"_s, cl::Money::fromInt(random.bounded(1, 4)));
    cl::Document document;
    document.lines = {line};
    return document;
}

cl::Document adjustment(QRandomGenerator& random)
{
    const int g = random.bounded(1, kGoods + 1);
    const bool first = random.bounded(2) == 0;
    const bool loss = random.bounded(2) == 0;
    const cl::Money amount = cl::Money::fromInt(random.bounded(1, 4));
    cl::DocumentLine line;
    line.values = {{u"goodsid"_s, goodsId(g)},
                   {u"goodsname"_s, u"机油%1"_s.arg(g)},
                   {u"storage"_s, first ? kFrom : kTo},
                   {u"stockid"_s, batchId(g, first)}};
    line.setNumber(u"lossnumber"_s, loss ? amount : cl::Money());
    line.setNumber(u"overnumber"_s, loss ? cl::Money() : amount);
    cl::Document document;
    document.lines = {line};
    return document;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Posts transfers and stock corrections; reports saved, lost, retried."_s);
    parser.addHelpOption();
    const QCommandLineOption dir(u"program-dir"_s, u"Folder holding clini/cl.ini."_s, u"folder"_s);
    const QCommandLineOption seconds(u"seconds"_s, u"How long to post."_s, u"seconds"_s, u"60"_s);
    const QCommandLineOption setup(u"setup"_s, u"Make the goods and batches, then end."_s);
    parser.addOptions({dir, seconds, setup});
    parser.process(app);

    const QString programDir = parser.value(dir);
    cl::Database db(cl::ClIni::load(programDir).connection(), programDir, u"worker"_s);
    cl::SchemaCatalog catalog(db);
    if (parser.isSet(setup)) {
        setUp(db);
        return 0;
    }
    cl::CurrentOperator::set({cl::kAdministratorId.toString(), u"管理员"_s});
    cl::StockDocumentService transfers(db, catalog, cl::StockDocumentKind::Transfer);
    cl::StockDocumentService adjustments(db, catalog, cl::StockDocumentKind::QuantityCount);
    QRandomGenerator random(QRandomGenerator::global()->generate());
    const qint64 until = parser.value(seconds).toLongLong() * 1000;
    QElapsedTimer clock;
    clock.start();
    int saved = 0;
    int lost = 0;
    int retried = 0;
    int refused = 0;
    while (clock.elapsed() < until) {
        const bool isTransfer = random.bounded(2) == 0;
        cl::Document document = isTransfer ? transfer(random) : adjustment(random);
        document.header = {{u"operate"_s, u"管理员"_s},
                           {u"operatedate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s)}};
        cl::StockDocumentService& service = isTransfer ? transfers : adjustments;
        bool done = false;
        bool wasRefused = false;
        // A save that meets a busy database (or a deadlock victim) tries again; only a save
        // that never succeeds is lost. A refusal (a batch short of stock) is an answer, not a loss.
        for (int attempt = 0; attempt < 50 && !done && !wasRefused; ++attempt) {
            try {
                service.save(document, cl::SaveKind::Post);
                done = true;
            } catch (const cl::Refusal&) {
                wasRefused = true;
            } catch (const cl::DbError&) {
                ++retried;
                QThread::msleep(2);
            }
        }
        if (done)
            ++saved;
        else if (wasRefused)
            ++refused;
        else
            ++lost;
    }
    std::printf("saved %d lost %d retried %d refused %d\n", saved, lost, retried, refused);
    return lost == 0 ? 0 : 1;
}
