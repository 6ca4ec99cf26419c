#include "main/core/printing/report_renderer.h"

#include <QRegularExpression>
#include <kainjow/mustache.hpp>

using namespace Qt::StringLiterals;
namespace mustache = kainjow::mustache;

namespace cl {

namespace {

constexpr const char* kCellsName = "cells";

// "qry_frp1_columns": the captions and alignments of row set 1, for the generic column loop.
QString columnsName(int number)
{
    return ReportData::rowSetName(number) + u"_columns"_s;
}

// The name to list as missing: a column list of a row set not given is the row set itself.
QString missingName(const QString& name)
{
    for (int n = 1; n <= ReportData::kRowSetCount; ++n)
        if (name == columnsName(n)) return ReportData::rowSetName(n);
    return name;
}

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
            const QString text = missingName(QString::fromStdString(name));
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

// Values may not carry the page-number markers into the page header or footer. An empty value
// is false, so that `{{#zhi}} … {{/zhi}}` prints only when there is something to show; false
// prints as nothing where the value itself is asked for.
mustache::data valueData(QString value)
{
    value.remove(kPageMarker).remove(kPageCountMarker);
    if (value.isEmpty()) return mustache::data(false);
    return mustache::data(value.toStdString());
}

// A cell counts as a number when it is digits with an optional sign, thousands commas and a
// decimal point: the way the grids print quantities and money.
bool isNumberText(const QString& text)
{
    static const QRegularExpression number(u"^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"_s);
    return number.match(text.trimmed()).hasMatch();
}

QString cellOf(const QStringList& cells, qsizetype column)
{
    return column < cells.size() ? cells[column] : QString();
}

// "right" for a column whose every non-empty cell is a number, else "left".
QStringList columnAlignments(const ReportRowSet& set)
{
    QStringList aligns;
    for (qsizetype c = 0; c < set.columns.size(); ++c) {
        bool numeric = true;
        for (const QStringList& cells : set.rows) {
            const QString text = cellOf(cells, c);
            if (!text.trimmed().isEmpty() && !isNumberText(text)) {
                numeric = false;
                break;
            }
        }
        aligns << (numeric ? u"right"_s : u"left"_s);
    }
    return aligns;
}

// The rows, each with its cells by column name and, for templates that print whatever grid they
// get, as the list `cells` in column order.
mustache::data rowSetData(const ReportRowSet& set, const QStringList& aligns)
{
    mustache::data rows(mustache::data::type::list);
    for (const QStringList& cells : set.rows) {
        mustache::data row(mustache::data::type::object);
        mustache::data ordered(mustache::data::type::list);
        for (qsizetype c = 0; c < set.columns.size(); ++c) {
            const mustache::data text = valueData(cellOf(cells, c));
            row.set(set.columns[c].toStdString(), text);
            mustache::data cell(mustache::data::type::object);
            cell.set("text", text);
            cell.set("align", aligns[c].toStdString());
            ordered.push_back(cell);
        }
        row.set(kCellsName, ordered);
        rows.push_back(row);
    }
    return rows;
}

mustache::data columnsData(const ReportRowSet& set, const QStringList& aligns)
{
    mustache::data columns(mustache::data::type::list);
    for (qsizetype c = 0; c < set.columns.size(); ++c) {
        mustache::data column(mustache::data::type::object);
        column.set("caption", valueData(set.columns[c]));
        column.set("align", aligns[c].toStdString());
        columns.push_back(column);
    }
    return columns;
}

mustache::data rootData(const ReportData& data)
{
    mustache::data root(mustache::data::type::object);
    for (auto it = data.variables().cbegin(); it != data.variables().cend(); ++it)
        root.set(it.key().toStdString(), valueData(it.value()));
    for (int n = 1; n <= ReportData::kRowSetCount; ++n)
        if (const auto& set = data.rowSet(n)) {
            const QStringList aligns = columnAlignments(*set);
            root.set(ReportData::rowSetName(n).toStdString(), rowSetData(*set, aligns));
            root.set(columnsName(n).toStdString(), columnsData(*set, aligns));
        }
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
