// demoshop: fills the database that clini/cl.ini names with a generated shop, through the
// program's own services. Text progress on the terminal; no display needed.
#include "common/cl_ini.h"
#include "main/core/devices/card_reader_factory.h"
#include "main/core/schema/reference_data.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/failure_text.h"
#include "tools/demoshop/demo_shop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// "[#####.....]  45%  12,345 of 27,000 documents  310/s" on one terminal line, redrawn; one line
// per tenth when the output is not a terminal.
class ProgressBar {
public:
    // Whether stderr is a terminal decides the drawing mode for the whole run; the timer starts
    // here, so the rate counts from construction.
    ProgressBar()
        : terminal_(isatty(fileno(stderr)) != 0)
    {
        timer_.start();
    }
    void show(int done, int planned)
    {
        // An empty plan counts as complete; otherwise integer percent, e.g. 12,345 of 27,000 gives
        // 1,234,500 / 27,000 = 45.
        const int percent = planned > 0 ? qMin(100, done * 100 / planned) : 100;
        // On a terminal, redraw at most every 200 ms, but always draw once done reaches planned so
        // the bar ends full; otherwise print only when the tenth changes. The starting lastDraw_
        // and lastTenth_ make the first call draw in either mode.
        if (terminal_ ? timer_.elapsed() - lastDraw_ < 200 && done < planned : percent / 10 == lastTenth_)
            return;
        lastDraw_ = timer_.elapsed();
        lastTenth_ = percent / 10;
        // Bar of 30 cells: 45% fills 45 × 30 / 100 = 13 with '#' and leaves 17 dots.
        const int filled = percent * 30 / 100;
        // At least 1 ms, so the rate never divides by zero right after start.
        const double seconds = qMax<qint64>(1, timer_.elapsed()) / 1000.0;
        const QString line =
            u"[%1%2] %3%  %4 of %5 documents  %6/s"_s.arg(QString(filled, u'#'), QString(30 - filled, u'.'))
                .arg(percent, 3)
                .arg(done)
                .arg(planned)
                .arg(done / seconds, 0, 'f', 0);
        QTextStream err(stderr);
        // A carriage return overwrites the previous terminal line; piped output gets one line per
        // tenth instead.
        err << (terminal_ ? u"\r"_s : QString()) << line << (terminal_ ? QString() : u"\n"_s);
    }
    void finish()
    {
        // Ends the redrawn line so the summary printed after it starts on a fresh line.
        if (terminal_) QTextStream(stderr) << '\n';
    }

private:
    bool terminal_;
    QElapsedTimer timer_;
    qint64 lastDraw_ = -1000;
    int lastTenth_ = -1;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    QStringList sizes;
    // The help text lists every size with its expected document count, taken from the same table
    // the run uses.
    for (const cl::demo::ShopSize& size : cl::demo::shopSizes())
        sizes << u"%1 (%2 goods, %3 months, about %4 documents)"_s.arg(size.name)
                     .arg(size.goods)
                     .arg(size.months)
                     .arg(size.expectedDocuments());
    parser.setApplicationDescription(
        u"Fills a new database (the one clini/cl.ini names) with a generated shop through the program's own "
        u"services: goods, suppliers, clients and vehicles, opening stock, then month by month transfers, "
        u"stock counts and account-book entries. Sizes: "_s +
        sizes.join(u"; "_s) + u"."_s);
    parser.addHelpOption();
    const QCommandLineOption dir(u"program-dir"_s,
                                 u"Folder holding clini/cl.ini (default: the program's own)."_s, u"folder"_s);
    const QCommandLineOption size(u"size"_s, u"Shop size (default: small)."_s, u"name"_s, u"small"_s);
    const QCommandLineOption seed(
        u"seed"_s, u"Seed: the same seed and start give the same shop (default 1)."_s, u"number"_s, u"1"_s);
    const QCommandLineOption start(u"start"_s,
                                   u"First business day, yyyy-MM-dd (default: the first day of the month as "
                                   u"many months ago as the size has)."_s,
                                   u"date"_s);
    const QCommandLineOption months(u"months"_s, u"Months of business instead of the size's."_s, u"number"_s);
    parser.addOptions({dir, size, seed, start, months});
    parser.process(app);

    QTextStream out(stdout);
    // An unknown size exits with 2 before any database is opened.
    std::optional<cl::demo::ShopSize> chosen = cl::demo::shopSizeNamed(parser.value(size));
    if (!chosen) {
        out << "unknown size " << parser.value(size) << '\n';
        return 2;
    }
    // A non-numeric or zero --months reads as 0 and is raised to 1.
    if (parser.isSet(months)) chosen->months = qMax(1, parser.value(months).toInt());
    const QDate today = QDate::currentDate();
    // The default start lies as many months back as the run lasts, so its documents reach about
    // the current month.
    QDate first = QDate(today.year(), today.month(), 1).addMonths(-chosen->months);
    // A malformed --start yields an invalid date, which the check below turns into exit code 2.
    if (parser.isSet(start)) first = QDate::fromString(parser.value(start), u"yyyy-MM-dd"_s);
    if (!first.isValid()) {
        out << "--start takes a date yyyy-MM-dd\n";
        return 2;
    }
    // Without --program-dir the folder of the executable is used, both for cl.ini and for the
    // emulated card deck.
    const QString programDir = parser.isSet(dir) ? parser.value(dir) : QCoreApplication::applicationDirPath();
    try {
        // Everything from opening the database to the summary runs inside the try, so DemoRefused,
        // DbError and service refusals all end in the catch below.
        cl::Database db(cl::ClIni::load(programDir).connection(), programDir, u"demoshop"_s);
        cl::SchemaCatalog catalog(db);
        // The built-in administrator holds every right the services check.
        cl::CurrentOperator::set({cl::kAdministratorId.toString(), u"管理员"_s});
        // The member cards go on the chips of the emulated reader the workstation reads.
        cl::demo::DemoShop shop(db, catalog, parser.value(seed).toUInt(), *chosen, first,
                                {cl::emulatedDeckPath(programDir), cl::ClIni::load(programDir).cipherKey()});
        ProgressBar bar;
        QElapsedTimer timer;
        timer.start();
        const cl::demo::DemoTotals totals =
            shop.run([&bar](int done, int planned) { bar.show(done, planned); });
        bar.finish();
        // Same 1 ms floor as the bar, so the documents-per-second figure is always defined.
        const double seconds = qMax<qint64>(1, timer.elapsed()) / 1000.0;
        out << "made " << totals.goods << " goods, " << totals.suppliers << " suppliers, " << totals.clients
            << " clients with " << totals.vehicles << " vehicles, " << totals.openingEntries
            << " opening-stock entries and " << totals.documentCount() << " documents (";
        // The kinds are sorted because the hash has no stable order, so the summary reads the same
        // between runs.
        QStringList kinds = totals.documents.keys();
        kinds.sort();
        for (const QString& kind : kinds)
            out << kind << ' ' << totals.documents.value(kind) << (kind == kinds.last() ? "" : ", ");
        out << "; " << totals.skipped << " skipped) from " << first.toString(u"yyyy-MM-dd"_s) << " in "
            << QString::number(seconds, 'f', 1) << " s, "
            << QString::number(totals.documentCount() / seconds, 'f', 0) << " documents/s\n";
    } catch (...) {
        // Called inside the catch, so it describes the exception in flight; the failure exits with
        // 1.
        const cl::FailureText failure = cl::describeCurrentFailure();
        out << "failed: " << failure.headline << '\n' << failure.detail << '\n';
        return 1;
    }
    // Exit codes: 0 made, 1 failed while making, 2 bad arguments.
    return 0;
}
