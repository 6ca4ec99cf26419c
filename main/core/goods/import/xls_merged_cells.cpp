// The merged cells of an .xls worksheet: its workbook stream is read from the compound document
// through libgsf and walked record by record (BIFF8), every read checked against the stream's end.

// glib's headers come before Qt's, whose keyword macros they would otherwise meet.
#include "main/core/goods/import/sheet.h"

#include <QFile>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <vector>

namespace cl {

namespace {

constexpr quint16 kSheetRecord = 0x0085;
constexpr quint16 kMergedCellsRecord = 0x00E5;
constexpr quint16 kEndRecord = 0x000A;

// Unreferences a GObject when it goes.
template <class T> struct Owned {
    T* object = nullptr;
    ~Owned()
    {
        if (object) g_object_unref(object);
    }
};

std::vector<quint8> workbookStream(const QString& path)
{
    Owned<GsfInput> file{gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr)};
    if (!file.object) return {};
    Owned<GsfInfile> document{gsf_infile_msole_new(file.object, nullptr)};
    if (!document.object) return {};
    Owned<GsfInput> stream{gsf_infile_child_by_name(document.object, "Workbook")};
    if (!stream.object) return {};
    const gsf_off_t size = gsf_input_size(stream.object);
    if (size <= 0 || size > (gsf_off_t(1) << 31)) return {};
    std::vector<quint8> bytes(static_cast<size_t>(size));
    if (!gsf_input_read(stream.object, bytes.size(), bytes.data())) return {};
    return bytes;
}

class Records {
public:
    explicit Records(const std::vector<quint8>& bytes)
        : bytes_(bytes)
    {}

    quint16 u16(size_t at) const
    {
        return at + 2 <= bytes_.size() ? quint16(bytes_[at] | bytes_[at + 1] << 8) : 0;
    }
    quint32 u32(size_t at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    size_t size() const { return bytes_.size(); }
    quint8 byte(size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }

    // Calls visit(type, body, length) for each whole record from `from` up to `to` or the first
    // end-of-substream record.
    template <class Visit> void walk(size_t from, size_t to, Visit visit) const
    {
        for (size_t at = from; at + 4 <= to;) {
            const quint16 type = u16(at);
            const size_t length = u16(at + 2);
            const size_t body = at + 4;
            if (body + length > to) return;
            if (type == kEndRecord) return;
            visit(type, body, length);
            at = body + length;
        }
    }

private:
    const std::vector<quint8>& bytes_;
};

// A sheet record's name: a short string of 8-bit or UTF-16 characters.
QString sheetRecordName(const Records& records, size_t body, size_t length)
{
    if (length < 8) return {};
    const size_t count = records.byte(body + 6);
    const bool wide = records.byte(body + 7) & 1;
    QString name;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = body + 8 + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > body + length) break;
        name += QChar(wide ? records.u16(at) : records.byte(at));
    }
    return name;
}

} // namespace

QStringList xlsMergedRanges(const QString& path, const QString& sheetName)
{
    const std::vector<quint8> bytes = workbookStream(path);
    const Records records(bytes);
    // The sheets' names and where their substreams begin, from the workbook's globals.
    std::vector<std::pair<QString, size_t>> sheets;
    records.walk(0, records.size(), [&](quint16 type, size_t body, size_t length) {
        if (type == kSheetRecord && length >= 8)
            sheets.emplace_back(sheetRecordName(records, body, length), records.u32(body));
    });
    QStringList ranges;
    for (const auto& [name, start] : sheets) {
        if (name != sheetName || start >= records.size()) continue;
        // The substream ends at its end record; the next sheet's start is a further bound.
        size_t end = records.size();
        for (const auto& other : sheets)
            if (other.second > start) end = std::min(end, other.second);
        records.walk(start, end, [&](quint16 type, size_t body, size_t length) {
            if (type != kMergedCellsRecord || length < 2) return;
            const size_t count = std::min<size_t>(records.u16(body), (length - 2) / 8);
            for (size_t i = 0; i < count; ++i) {
                const size_t at = body + 2 + 8 * i;
                ranges << cellRangeName(records.u16(at), records.u16(at + 4), records.u16(at + 2),
                                        records.u16(at + 6));
            }
        });
        break;
    }
    return ranges;
}

} // namespace cl
