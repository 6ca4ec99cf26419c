// Saves work orders as fast as it can, each with a daily document number drawn inside its
// saving transaction, against the database named by the cl.ini in --program-dir. Several
// copies run at once to show that no two saves ever get the same number.
// Prints "saved N lost M retried R" and exits 0 when nothing was lost.
#include "common/cl_ini.h"
#include "common/unit_of_work.h"
#include "main/core/services/document_number.h"
#include "main/core/services/time_id.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Saves work orders that each draw a daily document number, and reports saved, lost and retried."_s);
    parser.addHelpOption();
    const QCommandLineOption dir(u"program-dir"_s, u"Folder holding clini/cl.ini."_s, u"folder"_s);
    const QCommandLineOption saves(u"saves"_s, u"Number of saves."_s, u"count"_s, u"250"_s);
    parser.addOptions({dir, saves});
    parser.process(app);

    const QString programDir = parser.value(dir);
    cl::Database db(cl::ClIni::load(programDir).connection(), programDir, u"worker"_s);
    cl::SchemaCatalog catalog(db);
    const int wanted = parser.value(saves).toInt();
    int saved = 0;
    int retried = 0;
    int lost = 0;
    for (int i = 0; i < wanted; ++i) {
        bool done = false;
        // A save that meets a busy database tries again; only a save that never succeeds is lost.
        for (int attempt = 0; attempt < 50 && !done; ++attempt) {
            try {
                cl::UnitOfWork work(db);
                const QString number =
                    cl::nextDocumentNumber(work, catalog, u"entrust"_s, u"entrustorder"_s, u"WTD"_s);
                db.execute(
                    u"INSERT INTO entrust (entrustid, entrustorder, carcode, defeasance) VALUES (?, ?, ?, '')"_s,
                    {u"WT"_s + cl::timeBasedId(), number, u"测A%1"_s.arg(i)});
                work.commit();
                done = true;
            } catch (const cl::DbError&) {
                ++retried;
                QThread::msleep(5);
            }
        }
        done ? ++saved : ++lost;
    }
    std::printf("saved %d lost %d retried %d\n", saved, lost, retried);
    return lost == 0 ? 0 : 1;
}
