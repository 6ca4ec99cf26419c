#pragma once

#include "common/database.h"
#include "main/core/photo/jpeg_codec.h"

#include <QImage>

namespace cl {

// Saves `picture` as JPEG into `photoColumn` of the row whose `keyColumn` equals `keyValue`;
// a null picture clears the column (NULL). Table and column names are checked against the
// live schema (std::invalid_argument when unknown); a missing row or a database failure is a DbError,
// a picture the library cannot encode a std::runtime_error.
void storePhoto(Database& db, const QString& table, const QString& keyColumn, const QString& keyValue,
                const QImage& picture, const QString& photoColumn = QStringLiteral("photo"));

// Reads `blobColumn` of that row: its picture, a null image without error when the column is
// empty, or an error (and a null image) when the row is missing or the data is not a readable JPEG.
// Unknown names throw std::invalid_argument; database failures throw DbError.
DecodedJpeg loadPhoto(Database& db, const QString& table, const QString& keyColumn, const QString& keyValue,
                      const QString& blobColumn);

} // namespace cl
