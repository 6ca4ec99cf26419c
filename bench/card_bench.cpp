// Writing a member card through each kind of reader: the full issue (operation 20, every member
// block, its copies and the state) and a top-up (operation 3, the balance block), one try of the
// card window each, on the emulated reader, the maker's library (our stand-in over the same deck)
// and PC/SC through the test pcscd, its virtual reader and our card simulator (run through
// scripts/with-test-pcscd.sh; without it the PC/SC cases are skipped). Report the median of the
// repetitions. Run: scripts/with-test-pcscd.sh build-ci/bench/card_bench
#include "common/cl_ini.h"
#include "main/core/cards/blank_card.h"
#include "main/core/cards/card_operation.h"
#include "main/core/devices/emulated_card_deck.h"
#include "tests/core/cards/reader_under_test.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using cl::test::ReaderKind;
using Code = cl::CardOperationCode;

constexpr quint32 kSerial = 0x12345678;

cl::CardImage member()
{
    cl::CardImage image;
    image.gradeCode = 5;
    image.typeCode = u"00"_s;
    image.validityEnd = QDate(2027, 12, 31);
    image.hasValidity = true;
    image.holderName = u"张三"_s;
    image.account = u"26121405301207"_s;
    image.balance = *cl::Money::parse(u"550.00");
    image.password = u"123456"_s;
    image.itemDiscountHundredths = 90;
    image.goodsDiscountHundredths = 95;
    image.registration = u"粤B12345"_s;
    image.openingDate = QDate(2026, 12, 14);
    image.deposit = 20;
    image.newStateCode = u"88"_s;
    return image;
}

// One reader of a kind over a deck with one blank card, made once for all repetitions.
struct Bench {
    QTemporaryDir dir;
    cl::ChipLayout layout;
    cl::SectorSettings sectors{1, 2, 3, 4};
    std::unique_ptr<cl::test::ReaderUnderTest> reader;

    QString deckPath() const { return dir.filePath(u"deck.json"_s); }
    bool putBlankCard() const
    {
        cl::EmulatedCardDeck deck;
        deck.cards.push_back(cl::blankCard({kSerial, u"00A1B2"_s}, layout, 1, 2));
        deck.onReader = 0;
        return deck.save(deckPath());
    }
    cl::CardTick run(Code code, cl::CardImage image, const QString& subMode = {})
    {
        cl::CardOperation operation(*reader, layout, sectors, {code, u"00A1B2"_s, subMode, true});
        return operation.tryOnce(image);
    }
};

Bench* bench(benchmark::State& state, ReaderKind kind)
{
    static std::map<ReaderKind, std::unique_ptr<Bench>> benches;
    if (const std::optional<QString> why = cl::test::unavailable(kind)) {
        state.SkipWithError(why->toStdString().c_str());
        return nullptr;
    }
    std::unique_ptr<Bench>& made = benches[kind];
    if (!made) {
        auto fresh = std::make_unique<Bench>();
        if (!fresh->putBlankCard()) {
            state.SkipWithError("cannot write the deck");
            return nullptr;
        }
        fresh->reader = std::make_unique<cl::test::ReaderUnderTest>(kind, fresh->deckPath());
        if (!fresh->reader->open()) {
            state.SkipWithError(fresh->reader->failureText().toStdString().c_str());
            return nullptr;
        }
        fresh->reader->settle();
        made = std::move(fresh);
    }
    return made.get();
}

void issue(benchmark::State& state, ReaderKind kind)
{
    Bench* b = bench(state, kind);
    if (!b) return;
    for (auto _ : state) {
        state.PauseTiming();
        const bool blank = b->putBlankCard(); // the same card again, new
        state.ResumeTiming();
        const cl::CardTick tick = b->run(Code::WriteAll, member(), u"kk"_s);
        if (!blank || tick.outcome != cl::CardTick::Outcome::Done)
            state.SkipWithError((u"issue: "_s + tick.label + tick.message).toStdString().c_str());
    }
}

void topUp(benchmark::State& state, ReaderKind kind)
{
    Bench* b = bench(state, kind);
    if (!b) return;
    // Outside the timed loop: the card is issued first.
    const bool issued =
        b->putBlankCard() && b->run(Code::WriteAll, member(), u"kk"_s).outcome == cl::CardTick::Outcome::Done;
    int cents = 55000;
    for (auto _ : state) {
        cl::CardImage image = member();
        image.balance = cl::Money::fromUnits(qint64(++cents) * 100); // another balance each time
        const cl::CardTick tick = b->run(Code::WriteBalance, image);
        if (!issued || tick.outcome != cl::CardTick::Outcome::Done)
            state.SkipWithError((u"top-up: "_s + tick.label + tick.message).toStdString().c_str());
    }
}

} // namespace

#define CL_CARD_BENCH(function, name, kind)                                                                  \
    BENCHMARK_CAPTURE(function, name, kind)                                                                  \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime()                                                                                      \
        ->Iterations(1)                                                                                      \
        ->Repetitions(36)                                                                                    \
        ->ReportAggregatesOnly(true)

CL_CARD_BENCH(issue, emulated, ReaderKind::Emulated);
CL_CARD_BENCH(issue, library, ReaderKind::Library);
CL_CARD_BENCH(issue, pcsc, ReaderKind::Pcsc);
CL_CARD_BENCH(topUp, emulated, ReaderKind::Emulated);
CL_CARD_BENCH(topUp, library, ReaderKind::Library);
CL_CARD_BENCH(topUp, pcsc, ReaderKind::Pcsc);

BENCHMARK_MAIN();
