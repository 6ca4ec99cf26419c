#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <zip.h>

namespace cl::test {

// The whole text of one member of a zip file (such as a sheet of an .xlsx), empty when it is not
// there.
inline QByteArray readZipMember(const QString& zipPath, const char* member)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive) return {};
    QByteArray text;
    zip_stat_t stat;
    if (zip_stat(archive, member, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, member, 0)) {
            text.resize(qsizetype(stat.size));
            text.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(file, text.data(), stat.size))));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return text;
}

} // namespace cl::test
