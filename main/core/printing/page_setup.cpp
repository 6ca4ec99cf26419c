/*
 * Turns a PageSetup into the text "size=…; orientation=…; margin=…" and back again. Both
 * directions use one paper table that pairs each paper with its name and its size in millimetres.
 * Parsing stops at the first bad item with a message listing what is accepted. Items that are not
 * given keep the PageSetup defaults. Roll papers are then forced to portrait and given narrow
 * margins when none were stated.
 */
#include "main/core/printing/page_setup.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

struct PaperName {
    PageSetup::Paper paper;
    QStringView name;
    QSizeF sizeMm;
};

// The roll papers have a length of 0, since only their width is fixed.
constexpr PaperName kPapers[] = {
    {PageSetup::Paper::A4, u"A4", {210, 297}},
    {PageSetup::Paper::A5, u"A5", {148, 210}},
    {PageSetup::Paper::Roll58, u"58mm", {58, 0}},
    {PageSetup::Paper::Roll80, u"80mm", {80, 0}},
};

const PaperName& paperName(PageSetup::Paper paper)
{
    for (const auto& p : kPapers)
        if (p.paper == paper) return p;
    // A paper value missing from the table falls back to the A4 entry.
    return kPapers[0];
}

// "10mm" or "10" → 10; negative, huge or unreadable lengths are refused.
std::optional<double> millimetres(QString text)
{
    text = text.trimmed();
    if (text.endsWith(u"mm"_s, Qt::CaseInsensitive)) text.chop(2);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Both 0 and 100 are still accepted.
    if (!ok || value < 0 || value > 100) return std::nullopt;
    return value;
}

std::optional<QMarginsF> margins(const QString& text)
{
    QList<double> v;
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        const auto mm = millimetres(part);
        if (!mm) return std::nullopt;
        v.append(*mm);
    }
    // The order follows the CSS shorthand. One value sets all four sides. Two values are vertical
    // then horizontal, so "5 10" gives top and bottom 5 and left and right 10. Four values are
    // top, right, bottom, left. Three values are refused. QMarginsF takes left, top, right,
    // bottom, hence the argument order.
    switch (v.size()) {
    case 1:
        return QMarginsF(v[0], v[0], v[0], v[0]);
    case 2:
        return QMarginsF(v[1], v[0], v[1], v[0]);
    case 4:
        return QMarginsF(v[3], v[0], v[1], v[2]);
    default:
        return std::nullopt;
    }
}

QString lengthText(double mm)
{
    // Six significant digits turn 2.5 into "2.5mm". That text reads back through millimetres().
    return QString::number(mm, 'g', 6) + u"mm"_s;
}

} // namespace

QSizeF PageSetup::paperSizeMm() const
{
    const QSizeF size = paperName(paper).sizeMm;
    // Landscape swaps the sides only for sheets: A4 becomes 297×210, while a roll stays as it is.
    return landscape && !isRoll() ? size.transposed() : size;
}

QString PageSetup::toText() const
{
    const QMarginsF& m = marginsMm;
    // The margins are written as top, right, bottom, left, which is the four-value form margins()
    // reads back.
    return u"size=%1; orientation=%2; margin=%3 %4 %5 %6"_s.arg(
        paperName(paper).name.toString(), landscape ? u"landscape"_s : u"portrait"_s, lengthText(m.top()),
        lengthText(m.right()), lengthText(m.bottom()), lengthText(m.left()));
}

ReportResult<PageSetup> PageSetup::fromText(const QString& content)
{
    PageSetup setup;
    bool marginGiven = false;
    // Keys are case-insensitive. An item without '=' uses the whole item as its key with an empty
    // value, so "size" alone fails the paper lookup.
    for (const QString& item : content.split(u';', Qt::SkipEmptyParts)) {
        if (item.trimmed().isEmpty()) continue;
        const qsizetype eq = item.indexOf(u'=');
        const QString key = item.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        if (key == u"size") {
            const auto* found = std::find_if(std::begin(kPapers), std::end(kPapers), [&](const PaperName& p) {
                return value.compare(p.name, Qt::CaseInsensitive) == 0;
            });
            if (found == std::end(kPapers))
                return ReportError{u"页面设置的纸张 \"%1\" 不认识（可用 A4、A5、58mm、80mm）"_s.arg(value)};
            setup.paper = found->paper;
        } else if (key == u"orientation") {
            if (value.compare(u"portrait"_s, Qt::CaseInsensitive) == 0)
                setup.landscape = false;
            else if (value.compare(u"landscape"_s, Qt::CaseInsensitive) == 0)
                setup.landscape = true;
            else
                return ReportError{u"页面设置的方向 \"%1\" 不认识（可用 portrait、landscape）"_s.arg(value)};
        } else if (key == u"margin") {
            const auto m = margins(value);
            if (!m)
                return ReportError{
                    u"页面设置的边距 \"%1\" 不对（1、2 或 4 个 0 到 100 的毫米数）"_s.arg(value)};
            setup.marginsMm = *m;
            marginGiven = true;
        } else {
            return ReportError{u"页面设置的项 \"%1\" 不认识（可用 size、orientation、margin）"_s.arg(key)};
        }
    }
    // This runs after all items are read, so "size=58mm; orientation=landscape" still ends up in
    // portrait. The default roll margins are 3 mm left and right and 2 mm top and bottom.
    if (setup.isRoll()) {
        setup.landscape = false;
        if (!marginGiven) setup.marginsMm = QMarginsF(3, 2, 3, 2);
    }
    return setup;
}

} // namespace cl
