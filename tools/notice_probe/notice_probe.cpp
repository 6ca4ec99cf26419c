// Takes part in LAN notices as a separate program, for the test that two processes hear each
// other. Either listens: prints "listening" once bound, then the first notice heard, and exits
// 0 (1 when none comes within --timeout ms); or sends one notice broadcast to --broadcast and
// exits.
#include "common/lan_notifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Sends one LAN notice or prints the first one heard."_s);
    parser.addHelpOption();
    const QCommandLineOption port(u"port"_s, u"UDP port."_s, u"port"_s, QString::number(cl::kNoticePort));
    const QCommandLineOption listen(u"listen"_s, u"Print the first notice heard."_s);
    const QCommandLineOption send(u"send"_s, u"Notice to broadcast."_s, u"text"_s);
    const QCommandLineOption broadcast(u"broadcast"_s, u"Broadcast address to send to."_s, u"address"_s);
    const QCommandLineOption timeout(u"timeout"_s, u"How long to listen, ms."_s, u"ms"_s, u"5000"_s);
    parser.addOptions({port, listen, send, broadcast, timeout});
    parser.process(app);

    const QString target = parser.value(broadcast);
    cl::LanNotifier notifier([target] { return target; }, parser.value(port).toUShort());
    if (parser.isSet(send)) {
        notifier.send(parser.value(send));
        return 0;
    }
    if (!parser.isSet(listen)) parser.showHelp(2);
    if (!notifier.isListening()) return 1;
    QObject::connect(&notifier, &cl::LanNotifier::noticeReceived, &app, [](const QString& notice) {
        printLine(notice);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(parser.value(timeout).toInt(), &app, [] { QCoreApplication::exit(1); });
    printLine(u"listening"_s);
    return app.exec();
}
