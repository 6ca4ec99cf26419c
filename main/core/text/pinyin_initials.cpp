#include "main/core/text/pinyin_initials.h"

#include "common/gbk.h"
#include "main/core/text/pinyin_table.h"

#include <array>
#include <string_view>

namespace cl {
namespace {

// What one character contributes; 0 means nothing.
struct InitialTables {
    std::array<char, 0x100> single{};
    std::array<char, 0x10000> pair{}; // indexed by lead << 8 | trail
};

constexpr unsigned char kLastSingleByte = 0x80;
constexpr unsigned char kFirstPairTrail = 0x40;

constexpr unsigned char kNumberSymbolLead = 0xA2;
constexpr unsigned char kFullWidthLead = 0xA3;
constexpr unsigned char kGreekLead = 0xA6;
constexpr unsigned char kFullWidthOffset = 0x80; // full-width trail byte minus its ASCII twin

// Runs of numbered symbols in the 0xA2 row, each counting up from 1.
struct NumberRun {
    unsigned char firstTrail;
    int count;
};
constexpr std::array<NumberRun, 6> kNumberRuns{{
    {0xA1, 10}, // ⅰ … ⅹ
    {0xB1, 20}, // ⒈ … ⒛
    {0xC5, 20}, // ⑴ … ⒇
    {0xD9, 10}, // ① … ⑩
    {0xE5, 10}, // ㈠ … ㈩
    {0xF1, 12}, // Ⅰ … Ⅻ
}};

// First letters of the transliterations a b g d e z e th i k l m n x o p r s t u ph kh ps o, in
// alphabet order, for capitals from 0xA6A1 and small letters from 0xA6C1.
constexpr std::string_view kGreekInitials = "ABGDEZETIKLMNXOPRSTUPKPO";
constexpr unsigned char kGreekCapitalsTrail = 0xA1;
constexpr unsigned char kGreekSmallTrail = 0xC1;

constexpr bool keepsItself(int byte)
{
    return byte == '(' || byte == ')' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= '[') ||
           byte == ']' || (byte >= 'a' && byte <= 'z');
}

constexpr char upper(int byte)
{
    return static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
}

constexpr char firstDigit(int number)
{
    return static_cast<char>('0' + (number >= 10 ? number / 10 : number));
}

constexpr int pairIndex(int lead, int trail)
{
    return lead << 8 | trail;
}

void fillFromReadings(InitialTables& tables)
{
    for (int lead = pinyin::kFirstLead; lead <= pinyin::kLastLead; ++lead) {
        for (int trail = pinyin::kFirstTrail; trail <= pinyin::kLastTrail; ++trail) {
            const std::string_view syllable = pinyin::syllable(
                pinyin::syllableNumber(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)));
            if (!syllable.empty()) tables.pair[pairIndex(lead, trail)] = upper(syllable.front());
        }
    }
}

void fillSymbols(InitialTables& tables)
{
    for (int trail = 0xA1; trail <= 0xFF; ++trail)
        tables.pair[pairIndex(kNumberSymbolLead, trail)] = 0;
    for (const NumberRun& run : kNumberRuns) {
        for (int number = 1; number <= run.count; ++number)
            tables.pair[pairIndex(kNumberSymbolLead, run.firstTrail + number - 1)] = firstDigit(number);
    }

    for (int trail = 0; trail <= 0xFF; ++trail) {
        const int halfWidth = trail - kFullWidthOffset;
        tables.pair[pairIndex(kFullWidthLead, trail)] = keepsItself(halfWidth) ? upper(halfWidth) : 0;
    }

    for (std::size_t i = 0; i < kGreekInitials.size(); ++i) {
        const int offset = static_cast<int>(i);
        tables.pair[pairIndex(kGreekLead, kGreekCapitalsTrail + offset)] = kGreekInitials[i];
        tables.pair[pairIndex(kGreekLead, kGreekSmallTrail + offset)] = kGreekInitials[i];
    }
}

const InitialTables& initialTables()
{
    static const InitialTables tables = [] {
        InitialTables built;
        for (int byte = 0; byte <= 0xFF; ++byte)
            built.single[byte] = keepsItself(byte) ? upper(byte) : 0;
        fillFromReadings(built);
        fillSymbols(built);
        return built;
    }();
    return tables;
}

} // namespace

QString pinyinInitials(QStringView text)
{
    return QString::fromLatin1(pinyinInitialsOfGbk(gbk::encode(text)));
}

QByteArray pinyinInitialsOfGbk(QByteArrayView gbk)
{
    const InitialTables& tables = initialTables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbk.data());
    const qsizetype size = gbk.size();

    // At most one byte per character, so the output fits in the input's size: each character's byte
    // is stored unconditionally and kept only when it is not 0, with no branch on the result.
    QByteArray initials(size, Qt::Uninitialized);
    char* out = initials.data();
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        char initial;
        if (lead > kLastSingleByte && i + 1 < size && bytes[i + 1] >= kFirstPairTrail) {
            initial = tables.pair[pairIndex(lead, bytes[i + 1])];
            i += 2;
        } else {
            initial = tables.single[lead];
            ++i;
        }
        out[written] = initial;
        written += initial != 0;
    }
    initials.truncate(written);
    return initials;
}

} // namespace cl
