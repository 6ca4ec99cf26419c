/*
 * Tests how cl::makeCardReader picks a card reader from the [card] section of clini/cl.ini under a
 * program folder. Each case rewrites that file through writeClIni, builds a reader and compares it
 * against the text describe gives. describe tells the reader's kind by its dynamic type and adds
 * the path or name it uses. The first test covers the fallback, relative and absolute paths, a
 * heading and key written in other letter case, and an unknown reader. The second test checks that
 * the settings and deck a build ships give an emulated reader that opens and finds a card with no
 * hardware present.
 */
#include "main/core/devices/card_reader_factory.h"
#include "main/core/devices/emulated_card_reader.h"
#include "main/core/devices/library_card_reader.h"
#include "main/core/devices/pcsc_card_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void writeClIni(const QString& programDir, const QByteArray& text)
{
    QDir(programDir).mkpath(u"clini"_s);
    // QFile opened WriteOnly truncates, so each case replaces the last case's settings instead of
    // adding to them. mkpath is a no-op when the folder already exists.
    QFile file(programDir + u"/clini/cl.ini"_s);
    // A fatal assertion here leaves only this helper. The calling test goes on to build a reader
    // from whatever file is left.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What the reader is and where it looks, in one line: "library <path>", "pcsc <name>",
// "emulated <deck>".
QString describe(const cl::CardReader* reader)
{
    if (const auto* library = dynamic_cast<const cl::LibraryCardReader*>(reader))
        return u"library "_s + library->libraryPath();
    if (const auto* pcsc = dynamic_cast<const cl::PcscCardReader*>(reader))
        return u"pcsc "_s + pcsc->wantedReader();
    if (const auto* emulated = dynamic_cast<const cl::EmulatedCardReader*>(reader))
        return u"emulated "_s + emulated->deckPath();
    // "none" marks a null reader, such as a refused setting, and "?" marks a reader type that the
    // three casts do not know. A failing case therefore shows up as a readable mismatch instead of
    // a crash.
    return reader ? u"?"_s : u"none"_s;
}

TEST(CardReaderFactory, TheCardSectionChoosesTheReaderAndPathsAreTakenFromTheProgramFolder)
{
    QTemporaryDir dir;
    const QString program = dir.path();
    const struct {
        QByteArray ini;
        // A %2 in a path stands for the parent of the program folder. It is used for relative
        // paths that climb out of the folder.
        QString reader; // %1: the program folder
    } cases[] = {
        {"", u"library %1/clini/libdcrf32.so"_s},
        {"[card]\nkeymask=5A3C96E1A7D2\n", u"library %1/clini/libdcrf32.so"_s},
        {"[card]\nreader=library\nlibrary=readers/libother.so\n", u"library %1/readers/libother.so"_s},
        {"[card]\nreader=library\nlibrary=/opt/reader/libdcrf32.so\n", u"library /opt/reader/libdcrf32.so"_s},
        {"[Card]\nReader = PCSC\n", u"pcsc "_s},
        {"[card]\nreader=pcsc\npcscreader=ACS ACR122U\n", u"pcsc ACS ACR122U"_s},
        {"[card]\nreader=emulated\n", u"emulated %1/data/cards.json"_s},
        {"[card]\nreader=emulated\ndeck=../decks/./shop.json\n", u"emulated %2/decks/shop.json"_s},
    };
    for (const auto& c : cases) {
        writeClIni(program, c.ini);
        // With the program folder at /tmp/p, the deck "../decks/./shop.json" is expected as
        // /tmp/decks/shop.json. cleanPath turns "/tmp/p/.." into "/tmp", and the factory is
        // expected to normalise "./" and ".." in the same way.
        const QString expected = c.reader.contains(u"%2"_s)
                                     ? c.reader.arg(QDir::cleanPath(program + u"/.."_s))
                                 : c.reader.contains(u"%1"_s) ? c.reader.arg(program)
                                                              : c.reader;
        // Printing the ini text with a failed expectation shows which case broke, since every case
        // runs in one loop.
        EXPECT_EQ(describe(cl::makeCardReader(program).get()), expected) << c.ini.constData();
    }

    writeClIni(program, "[card]\nreader=magnetic\n");
    QString error;
    // An unrecognised reader kind gives a null reader instead of a fallback, and the error text
    // names the value that was refused.
    EXPECT_EQ(cl::makeCardReader(program, &error), nullptr);
    EXPECT_EQ(error, u"cl.ini 中 [card] reader=magnetic 无法识别（可用 library、pcsc 或 emulated）"_s);
}

// The settings and the deck a build ships: a workstation without a reader works at once.
TEST(CardReaderFactory, TheShippedSettingsUseTheShippedDeckOfBlankCards)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"clini"_s);
    QDir(dir.path()).mkpath(u"data"_s);
    // CL_RUNTIME_DIR is a build-time macro naming the folder that holds the shipped clini and data
    // files.
    const QString runtime = QString::fromUtf8(CL_RUNTIME_DIR);
    ASSERT_TRUE(QFile::copy(runtime + u"/clini/cl.ini"_s, dir.filePath(u"clini/cl.ini"_s)));
    ASSERT_TRUE(QFile::copy(runtime + u"/data/cards.json"_s, dir.filePath(u"data/cards.json"_s)));
    const std::unique_ptr<cl::CardReader> reader = cl::makeCardReader(dir.path());
    EXPECT_EQ(describe(reader.get()), u"emulated "_s + dir.filePath(u"data/cards.json"_s));
    // failureText is printed only when open fails. The assertion stops the test before findCard
    // runs on a reader that is not open.
    ASSERT_TRUE(reader->open()) << reader->failureText().toStdString();
    EXPECT_EQ(reader->findCard(), 0x5EC1A001u);
}

} // namespace
