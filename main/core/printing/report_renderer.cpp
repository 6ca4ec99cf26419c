#include "main/core/printing/report_renderer.h"

#include <QRegularExpression>
#include <kainjow/mustache.hpp>

using namespace Qt::StringLiterals;
namespace mustache = kainjow::mustache;

namespace cl {

namespace {

// Looks names up like the library's own context and notes those found nowhere.
class RecordingContext : public mustache::context<std::string> {
public:
    explicit RecordingContext(const mustache::data* root)
        : mustache::context<std::string>(root)
    {}

    const mustache::data* get(const std::string& name) const override
    {
        const mustache::data* found = mustache::context<std::string>::get(name);
        if (!found && name != ".") {
            const QString text = QString::fromStdString(name);
            if (!missing_.contains(text)) missing_.append(text);
        }
        return found;
    }
    // Partials are refused when the template loads; nothing is ever looked up as one.
    const mustache::data* get_partial(const std::string&) const override { return nullptr; }

    const QStringList& missing() const { return missing_; }

private:
    mutable QStringList missing_;
};

// Values may not carry the page-number markers into the page header or footer.
std::string valueText(QString value)
{
    value.remove(kPageMarker).remove(kPageCountMarker);
    return value.toStdString();
}

mustache::data rowSetData(const ReportRowSet& set)
{
    mustache::data rows(mustache::data::type::list);
    for (const QStringList& cells : set.rows) {
        mustache::data row(mustache::data::type::object);
        for (qsizetype c = 0; c < set.columns.size(); ++c)
            row.set(set.columns[c].toStdString(), valueText(c < cells.size() ? cells[c] : QString()));
        rows.push_back(row);
    }
    return rows;
}

mustache::data rootData(const ReportData& data)
{
    mustache::data root(mustache::data::type::object);
    for (auto it = data.variables().cbegin(); it != data.variables().cend(); ++it)
        root.set(it.key().toStdString(), valueText(it.value()));
    for (int n = 1; n <= ReportData::kRowSetCount; ++n)
        if (const auto& set = data.rowSet(n))
            root.set(ReportData::rowSetName(n).toStdString(), rowSetData(*set));
    root.set("page", QString(kPageMarker).toStdString());
    root.set("pages", QString(kPageCountMarker).toStdString());
    return root;
}

// Cuts the first element `tag` out of `html` and returns its content.
QString takeElement(QString& html, const QString& tag)
{
    const QRegularExpression element(u"<%1\\b[^>]*>(.*?)</%1\\s*>"_s.arg(tag),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto match = element.match(html);
    if (!match.hasMatch()) return {};
    const QString content = match.captured(1);
    html.remove(match.capturedStart(), match.capturedLength());
    return content;
}

QString styleRules(const QString& html)
{
    static const QRegularExpression style(u"<style\\b[^>]*>(.*?)</style\\s*>"_s,
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QString rules;
    for (const auto& match : style.globalMatch(html))
        rules += match.captured(1) + u'\n';
    return rules;
}

} // namespace

ReportParts renderReportParts(const ReportTemplate& report, const ReportData& data)
{
    mustache::mustache engine(report.text().toStdString());
    const mustache::data root = rootData(data);
    RecordingContext context(&root);
    QString html = QString::fromStdString(engine.render(context));

    ReportParts parts;
    parts.page = report.pageSetup();
    parts.styleSheet = styleRules(html);
    parts.header = takeElement(html, u"header"_s);
    parts.footer = takeElement(html, u"footer"_s);
    parts.body = html;
    parts.missingNames = context.missing();
    return parts;
}

PreparedReport prepareReport(const ReportTemplate& report, const ReportData& data)
{
    return PreparedReport(renderReportParts(report, data));
}

} // namespace cl
