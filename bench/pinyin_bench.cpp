// Throughput of quick-search initials over GBK goods names, as when a whole goods list gets its
// search codes rebuilt. Run: build/bench/pinyin_bench
#include "common/gbk.h"
#include "main/core/text/pinyin_initials.h"

#include <QList>
#include <benchmark/benchmark.h>

namespace {

// Mostly Chinese with model numbers and sizes, as goods names are typed in the shop.
QList<QByteArray> goodsNamesInGbk()
{
    const QStringView names[] = {
        u"机油滤清器 5W-30", u"前刹车片(陶瓷)",  u"后刹车盘",
        u"空气滤芯",         u"空调滤芯 活性炭", u"火花塞 铱金 BKR6EIX",
        u"雨刮片 24寸/16寸", u"轮胎 205/55R16",  u"全合成机油 4L",
        u"防冻液 -25℃",      u"蓄电池 12V 60Ah", u"正时皮带套装",
        u"变速箱油 ATF",     u"刹车油 DOT4",     u"大灯总成 LED",
        u"减震器(左前)",     u"节气门清洗剂",    u"燃油宝",
        u"汽油滤清器",       u"发电机皮带",      u"水泵总成",
        u"转向拉杆球头",     u"三元催化器",      u"氧传感器 前",
        u"玻璃水 2L",        u"四轮定位",        u"补胎 (内补)",
        u"更换前保险杠",     u"钣金喷漆 左前门", u"洗车 标准",
        u"打蜡 镀晶",        u"车内消毒杀菌",    u"点火线圈",
        u"喷油嘴清洗",       u"离合器片组件",    u"方向机助力油",
        u"ABS传感器 右后",   u"摆臂胶套",        u"排气管吊胶",
        u"发动机支架",
    };
    QList<QByteArray> encoded;
    for (const QStringView name : names)
        encoded.append(cl::gbk::encode(name));
    return encoded;
}

// One call per name: the everyday use, with the per-call cost included.
void initialsOfEachName(benchmark::State& state)
{
    const QList<QByteArray> names = goodsNamesInGbk();
    qsizetype bytes = 0;
    for (const QByteArray& name : names)
        bytes += name.size();
    for (auto _ : state) {
        for (const QByteArray& name : names)
            benchmark::DoNotOptimize(cl::pinyinInitialsOfGbk(name));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

// One long text: the walk over the bytes alone.
void initialsOfLongText(benchmark::State& state)
{
    QByteArray text;
    const QList<QByteArray> names = goodsNamesInGbk();
    while (text.size() < state.range(0)) {
        for (const QByteArray& name : names)
            text += name + ' ';
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cl::pinyinInitialsOfGbk(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

} // namespace

BENCHMARK(initialsOfEachName);
BENCHMARK(initialsOfLongText)->Arg(64 * 1024);

BENCHMARK_MAIN();
