#include "main/core/photo/photo_store.h"

#include "common/schema_catalog.h"

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// The names as the schema spells them, quoted for SQL; unknown ones throw std::invalid_argument.
struct CheckedNames {
    QString table;
    QString key;
    QString value;
};

CheckedNames checkNames(Database& db, const QString& table, const QString& keyColumn,
                        const QString& valueColumn)
{
    SchemaCatalog catalog(db);
    const QString relation = catalog.relation(table);
    return {SqlDialect::quoted(relation), SqlDialect::quoted(catalog.column(relation, keyColumn)),
            SqlDialect::quoted(catalog.column(relation, valueColumn))};
}

} // namespace

void storePhoto(Database& db, const QString& table, const QString& keyColumn, const QString& keyValue,
                const QImage& picture, const QString& photoColumn)
{
    const CheckedNames names = checkNames(db, table, keyColumn, photoColumn);
    // A typed null, so both drivers bind SQL NULL for the blob column.
    const QVariant photo =
        picture.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(encodeJpeg(picture));
    const QString sql = u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(names.table, names.value, names.key);
    if (db.execute(sql, {photo, keyValue}) == 0)
        throw DbError(u"找不到要保存照片的记录: %1"_s.arg(keyValue), sql);
}

DecodedJpeg loadPhoto(Database& db, const QString& table, const QString& keyColumn, const QString& keyValue,
                      const QString& blobColumn)
{
    const CheckedNames names = checkNames(db, table, keyColumn, blobColumn);
    const QString sql = u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(names.value, names.table, names.key);
    QSqlQuery query = db.exec(sql, {keyValue});
    if (!query.next()) return {{}, u"找不到该记录: %1"_s.arg(keyValue)};
    const QVariant stored = query.value(0);
    query.finish();

    if (stored.isNull()) return {}; // no picture: the window clears it
    // Both backends hand blobs back as bytes; text here means the column holds no picture data.
    if (stored.metaType() != QMetaType::fromType<QByteArray>()) return {{}, u"该列不是照片数据"_s};
    const QByteArray bytes = stored.toByteArray();
    if (bytes.isEmpty()) return {};
    return decodeJpeg(bytes);
}

} // namespace cl
