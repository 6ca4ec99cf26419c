/*
 * Tests storePhoto and loadPhoto against a client table built from the system schema at the
 * current version. A picture is stored as JPEG bytes in the keyed row and loads back close to the
 * original. A null image writes NULL, which loads as a null image without error, while damaged
 * bytes or a missing row give an error. Table, key or column names absent from the schema
 * catalogue raise invalid_argument before any row changes.
 */
#include "main/core/photo/photo_store.h"
#include "main/core/schema/schema_builder.h"
#include "main/core/schema/upgrade_steps.h"
#include "tests/support/test_database.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Only the customer table, as the system declares it: the photo column is its own.
class PhotoStoreTest : public cl::test::DatabaseTest {
protected:
    // Creates only the client table, then rows C001 and C002 with no photo, so a test can see that
    // a store touches just one row.
    void SetUp() override
    {
        cl::test::DatabaseTest::SetUp();
        if (IsSkipped()) return;
        const cl::SchemaTable* client = cl::systemSchema().findTable(u"client"_s);
        ASSERT_NE(client, nullptr);
        db().execute(db().dialect().createTable(client->at(cl::kCurrentSchemaVersion)));
        for (const QString& id : {u"C001"_s, u"C002"_s})
            db().execute(u"INSERT INTO client (clientid, clientname) VALUES (?, ?)"_s, {id, u"客户"_s + id});
    }

    QVariant storedPhoto(const QString& clientId)
    {
        return db().scalar(u"SELECT photo FROM client WHERE clientid = ?"_s, {clientId});
    }

    void writeRawPhoto(const QString& clientId, const QByteArray& bytes)
    {
        db().execute(u"UPDATE client SET photo = ? WHERE clientid = ?"_s, {bytes, clientId});
    }
};

// Builds a 40 by 30 image split at x 20 and y 15 into four solid colour quadrants, so each sample
// point in the tests falls inside one colour.
QImage quarters()
{
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           x < 20 ? (y < 15 ? qRgb(220, 30, 30) : qRgb(30, 200, 40))
                                  : (y < 15 ? qRgb(30, 40, 210) : qRgb(240, 240, 240)));
    }
    return image;
}

// Allows each channel to differ by up to 10, since JPEG encoding is lossy.
bool closeTo(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 10 && std::abs(qGreen(a) - qGreen(b)) <= 10 &&
           std::abs(qBlue(a) - qBlue(b)) <= 10;
}

TEST_P(PhotoStoreTest, StoredPictureLoadsBack)
{
    const QImage picture = quarters();
    // Names as a caller may spell them; the catalogue maps them onto the schema's.
    cl::storePhoto(db(), u"Client"_s, u"CLIENTID"_s, u"C001"_s, picture, u"Photo"_s);

    const QVariant stored = storedPhoto(u"C001"_s);
    ASSERT_EQ(stored.metaType(), QMetaType::fromType<QByteArray>());
    // The stored bytes must be JPEG data, recognised by its FF D8 start marker.
    EXPECT_TRUE(stored.toByteArray().startsWith("\xFF\xD8"));
    EXPECT_TRUE(storedPhoto(u"C002"_s).isNull()); // only the keyed row changes

    const cl::DecodedJpeg loaded = cl::loadPhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, u"photo"_s);
    EXPECT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
    ASSERT_EQ(loaded.image.size(), picture.size());
    // One point from each quadrant, away from the borders between colours.
    for (const QPoint point : {QPoint(5, 5), QPoint(5, 25), QPoint(35, 5), QPoint(35, 25)})
        EXPECT_TRUE(closeTo(loaded.image.pixel(point), picture.pixel(point)))
            << point.x() << "," << point.y();
}

TEST_P(PhotoStoreTest, NullPictureClearsTheColumn)
{
    cl::storePhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, quarters());
    ASSERT_FALSE(storedPhoto(u"C001"_s).isNull());

    cl::storePhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, QImage());
    // Clearing must store SQL NULL, not an empty blob.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM client WHERE clientid = ? AND photo IS NULL"_s, {u"C001"_s})
                  .toInt(),
              1);
    const cl::DecodedJpeg loaded = cl::loadPhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, u"photo"_s);
    EXPECT_TRUE(loaded.image.isNull());
    EXPECT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
}

TEST_P(PhotoStoreTest, DamagedBlobIsAnError)
{
    const QByteArray valid = cl::encodeJpeg(quarters());
    // Plain text and a JPEG cut in half are both written straight into the column.
    for (const QByteArray& damaged : {QByteArray("not a picture at all"), valid.left(valid.size() / 2)}) {
        writeRawPhoto(u"C001"_s, damaged);
        ASSERT_EQ(storedPhoto(u"C001"_s).toByteArray(), damaged); // the blob survives the round trip
        const cl::DecodedJpeg loaded = cl::loadPhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, u"photo"_s);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_FALSE(loaded.error.isEmpty());
    }
}

TEST_P(PhotoStoreTest, MissingRowIsReported)
{
    // Storing under an absent key raises DbError, while loading reports the missing row through
    // the error field instead of throwing.
    EXPECT_THROW(cl::storePhoto(db(), u"client"_s, u"clientid"_s, u"C999"_s, quarters()), cl::DbError);
    const cl::DecodedJpeg loaded = cl::loadPhoto(db(), u"client"_s, u"clientid"_s, u"C999"_s, u"photo"_s);
    EXPECT_TRUE(loaded.image.isNull());
    EXPECT_FALSE(loaded.error.isEmpty());
}

TEST_P(PhotoStoreTest, UnknownNamesAreRefused)
{
    cl::storePhoto(db(), u"client"_s, u"clientid"_s, u"C001"_s, quarters());
    const QVariant before = storedPhoto(u"C001"_s);

    const struct {
        QString table, key, column;
    } cases[] = {
        {u"customer"_s, u"clientid"_s, u"photo"_s},
        {u"client"_s, u"id"_s, u"photo"_s},
        {u"client"_s, u"clientid"_s, u"picture"_s},
        {u"client; DROP TABLE client"_s, u"clientid"_s, u"photo"_s},
        {u"client"_s, u"clientid"_s, u"photo = NULL --"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.table + u" / "_s + c.key + u" / "_s + c.column).toStdString());
        EXPECT_THROW(cl::storePhoto(db(), c.table, c.key, u"C001"_s, QImage(), c.column),
                     std::invalid_argument);
        EXPECT_THROW(cl::loadPhoto(db(), c.table, c.key, u"C001"_s, c.column), std::invalid_argument);
    }
    // Every refused store passed a null image and so would have cleared the photo; the value being
    // unchanged shows that none reached the database.
    EXPECT_EQ(storedPhoto(u"C001"_s), before);
}

CL_INSTANTIATE_FOR_BACKENDS(PhotoStoreTest);

} // namespace
