// The prepared-report file: a small JSON object holding the rendered parts, so that a saved
// report reopens exactly as printed even after its template changed.
#include "main/core/printing/prepared_report.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

const QString kFormat = u"chenglan-prepared-report"_s;
// Written into every file and compared exactly on load, so a file with any other version is
// refused instead of read.
constexpr int kVersion = 1;
// A 1,000-line report is a few hundred KB; this bounds what a foreign file can make us read.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

// Every load failure after the file opens uses this message, naming the file and the reason.
ReportError damaged(const QString& path, const QString& why)
{
    return ReportError{u"%1 不是可载入的报表文件（%2）"_s.arg(path, why)};
}

} // namespace

std::optional<ReportError> PreparedReport::save(const QString& path) const
{
    const ReportParts& p = parts();
    // The page setup is stored as its meta text, which load reads back with PageSetup::fromText;
    // missing names go in as a string array.
    const QJsonObject root{
        {u"format"_s, kFormat},       {u"version"_s, kVersion},
        {u"page"_s, p.page.toText()}, {u"style"_s, p.styleSheet},
        {u"header"_s, p.header},      {u"body"_s, p.body},
        {u"footer"_s, p.footer},      {u"missing"_s, QJsonArray::fromStringList(p.missingNames)}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportError{u"无法保存报表 %1：%2"_s.arg(path, file.errorString())};
    // A failed commit leaves any earlier file at `path` as it was.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit()) return ReportError{u"无法保存报表 %1：%2"_s.arg(path, file.errorString())};
    return std::nullopt;
}

ReportResult<PreparedReport> PreparedReport::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReportError{u"打不开报表文件 %1：%2"_s.arg(path, file.errorString())};
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFileBytes) return damaged(path, u"文件过大"_s);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return damaged(path, u"内容已损坏或格式不对"_s);
    const QJsonObject root = doc.object();
    if (root.value(u"format"_s).toString() != kFormat) return damaged(path, u"不是本软件保存的报表"_s);
    // A missing or non-numeric version reads as −1 and is refused like any other unsupported
    // version.
    const int version = root.value(u"version"_s).toInt(-1);
    if (version != kVersion) return damaged(path, u"报表文件版本 %1 不受支持"_s.arg(version));

    // The five text parts must be strings. "missing" is optional: an absent or ill-formed list
    // simply gives no names.
    for (const QString& key : {u"page"_s, u"style"_s, u"header"_s, u"body"_s, u"footer"_s})
        if (!root.value(key).isString()) return damaged(path, u"缺少 %1"_s.arg(key));
    auto page = PageSetup::fromText(root.value(u"page"_s).toString());
    if (!page) return damaged(path, page.error().reason);

    ReportParts parts;
    parts.page = page.value();
    parts.styleSheet = root.value(u"style"_s).toString();
    parts.header = root.value(u"header"_s).toString();
    parts.body = root.value(u"body"_s).toString();
    parts.footer = root.value(u"footer"_s).toString();
    // Entries that are not strings are skipped.
    for (const QJsonValue name : root.value(u"missing"_s).toArray())
        if (name.isString()) parts.missingNames.append(name.toString());
    // The report is laid out again from the stored parts alone; the template is not consulted.
    return PreparedReport(std::move(parts));
}

} // namespace cl
