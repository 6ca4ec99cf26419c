/*
 * Draws names, plates, phone numbers and word choices for the demo shop from fixed word lists,
 * using the generator the caller passes in. Every draw goes through between or pick, and both
 * consume the shared generator. The values therefore depend on the seed and on the exact order of
 * calls, so adding or reordering a draw changes everything drawn after it. The part families,
 * brands and storages are function-local statics, built on first use.
 */
#include "tools/demoshop/demo_names.h"

using namespace Qt::StringLiterals;

namespace cl::demo {

namespace {

const QStringList kSurnames =
    u"王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 肖 田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈"_s
        .split(u' ');
const QStringList kGiven =
    u"伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 秀英 霞 平 刚 桂英 建华 志强 海燕 晓东 国庆 春梅 文杰 宇 浩 鑫 婷 雪 斌 波 辉 红 玉兰 建国"_s
        .split(u' ');
const QStringList kProvinces = u"浙 沪 苏 皖 赣 闽 粤 鲁 豫 鄂 湘 川 京 津 冀"_s.split(u' ');
// Used both for the plate's second character and for the letters in its tail.
const QString kPlateLetters = u"ABCDEFGHJKLMNPQRSTUVWXYZ"_s;
const QStringList kCities =
    u"杭州 宁波 温州 绍兴 嘉兴 金华 台州 湖州 义乌 上海 苏州 无锡 广州 东莞"_s.split(u' ');
const QStringList kFirmWords =
    u"恒通 华东 宏达 顺发 永盛 联众 鑫源 大众 金桥 东方 远航 众诚 安达 瑞丰"_s.split(u' ');
const QStringList kFirmKinds = u"汽配有限公司 汽车配件商行 汽配城 轮胎经营部 润滑油经销部"_s.split(u' ');
const QStringList kCarBrands =
    u"大众 丰田 本田 日产 别克 雪佛兰 福特 现代 起亚 比亚迪 吉利 长安 奇瑞 哈弗 宝马 奔驰 奥迪"_s.split(u' ');
const QStringList kCarModels =
    u"朗逸 速腾 卡罗拉 凯美瑞 雅阁 思域 轩逸 英朗 科鲁兹 福克斯 伊兰特 K3 秦 帝豪 逸动 瑞虎 H6 3系 C级 A4L"_s
        .split(u' ');
const QStringList kColors = u"白 黑 银 灰 红 蓝 金 棕"_s.split(u' ');

} // namespace

const QList<PartFamily>& partFamilies()
{
    // Each family gives a goods type, its parts, its unit, and a cost range in yuan from which the
    // shop draws each goods item's reference cost.
    static const QList<PartFamily> families{
        {u"滤清器"_s, u"机油滤清器 空气滤清器 空调滤清器 燃油滤清器"_s.split(u' '), u"个"_s, 15, 120},
        {u"润滑油"_s, u"全合成机油 半合成机油 变速箱油 刹车油 防冻液"_s.split(u' '), u"桶"_s, 40, 480},
        {u"制动系统"_s, u"前刹车片 后刹车片 刹车盘 刹车分泵 手刹线"_s.split(u' '), u"套"_s, 60, 900},
        {u"电器"_s, u"蓄电池 火花塞 点火线圈 发电机 起动机 大灯灯泡 雨刮电机"_s.split(u' '), u"个"_s, 20,
         1500},
        {u"轮胎"_s, u"轮胎 内胎 气门嘴 轮毂螺丝"_s.split(u' '), u"条"_s, 10, 1200},
        {u"发动机配件"_s, u"正时皮带 水泵 节温器 活塞环 气门室盖垫 涨紧轮"_s.split(u' '), u"个"_s, 30, 1100},
        {u"车身附件"_s, u"雨刮片 后视镜 脚垫 门把手 前保险杠"_s.split(u' '), u"件"_s, 25, 1300},
    };
    return families;
}

const QStringList& partBrands()
{
    static const QStringList brands =
        u"博世 曼牌 马勒 电装 NGK 米其林 固特异 壳牌 美孚 嘉实多 瓦尔塔 法雷奥 德尔福 原厂"_s.split(u' ');
    return brands;
}

const QStringList& storages()
{
    // The shop enters the storages in this order, puts every opening stock entry in the first one
    // and some of them in the last one.
    static const QStringList names{u"一号库"_s, u"二号库"_s, u"门店货架"_s};
    return names;
}

QString DemoNames::pick(const QStringList& values)
{
    // bounded(n) gives 0 to n-1, so the list must not be empty.
    return values.at(int(random_.bounded(quint32(values.size()))));
}

int DemoNames::between(int lowest, int highest)
{
    // Both ends are included: between(85, 115) calls bounded(31) and returns 85 to 115. highest
    // must not be below lowest.
    return lowest + int(random_.bounded(quint32(highest - lowest + 1)));
}

QString DemoNames::personName()
{
    // One name in three gets a second given part after the first.
    return pick(kSurnames) + pick(kGiven) + (between(0, 2) == 0 ? pick(kGiven) : QString());
}

QString DemoNames::plate()
{
    QString tail;
    // Each of the five tail characters is a letter one time in four and a digit otherwise.
    for (int i = 0; i < 5; ++i)
        tail += between(0, 3) == 0 ? kPlateLetters.at(between(0, int(kPlateLetters.size()) - 1))
                                   : QChar(u'0' + between(0, 9));
    // at(0..7) limits the second character to the letters A to H.
    return pick(kProvinces) + kPlateLetters.at(between(0, 7)) + tail;
}

QString DemoNames::supplierName()
{
    return pick(kCities) + pick(kFirmWords) + pick(kFirmKinds);
}

QString DemoNames::carBrand()
{
    return pick(kCarBrands);
}

QString DemoNames::carModel()
{
    return pick(kCarModels);
}

QString DemoNames::carColor()
{
    return pick(kColors);
}

QString DemoNames::phone()
{
    // The result is "1", a two-digit prefix and eight zero-padded digits, eleven digits in all;
    // for example, "38" and 1234 give "13800001234".
    return u"1%1%2"_s.arg(pick({u"33"_s, u"35"_s, u"38"_s, u"39"_s, u"58"_s, u"86"_s}))
        .arg(between(0, 99999999), 8, 10, QChar(u'0'));
}

} // namespace cl::demo
