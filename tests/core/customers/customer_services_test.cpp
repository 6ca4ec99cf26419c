/*
 * Checks the client and vehicle services once per database backend: what a save writes, which
 * inputs are refused and with which headline, rights checks, the address-book export, and what
 * failing or racing saves leave behind. Each test builds data with the CustomerTest helpers
 * addClient, newVehicle and owner, and reads results back with text and count queries. refusalOf
 * gives the headline of a refused save, or an empty string when the save goes through. notices
 * holds what committed saves announced, so an empty list shows that a failed save announced
 * nothing.
 */
#include "common/unit_of_work.h"
#include "main/core/customers/address_book.h"
#include "main/core/services/rights_check.h"
#include "tests/core/customers/customer_fixture.h"
#include "tests/support/refusal_of.h"

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using cl::Client;
using cl::Vehicle;
using cl::VehicleSave;

class ClientServiceTest : public cl::test::CustomerTest {};

TEST_P(ClientServiceTest, AddedClientHasInitialsJournalRowAndNotice)
{
    // The name is stored trimmed and its initials are derived from it, so " 长安汽车 " is saved as
    // 长安汽车 with py CAQC. operate records the saving operator, here 管理员.
    const QString id = addClient(u" 长安汽车 "_s, u"13800000000"_s);
    // New client ids begin with KH.
    ASSERT_TRUE(id.startsWith(u"KH"_s));
    EXPECT_EQ(text(u"SELECT clientname || '|' || py || '|' || operate || '|' || cellphone FROM client "
                   u"WHERE clientid = ?"_s,
                   {id}),
              u"长安汽车|CAQC|管理员|13800000000"_s);
    // Exactly one journal row records the addition, under the client module, with the stored name
    // in its description.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '客户资料' AND result = '增加' "
                    u"AND describes = '增加客户长安汽车'"_s),
              1);
    // A committed add announces exactly one change, for the client report.
    EXPECT_EQ(notices, QStringList{u"Report:changeclient"_s});
}

TEST_P(ClientServiceTest, NamesAreUniqueAmongLiveClientsOnly)
{
    addClient(u"张三"_s);
    const QString voided = addClient(u"李四"_s);
    // A √ in defeasance voids a client. Live clients keep it empty, and the last check of this
    // test counts on that.
    db().execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {voided});
    const QString other = addClient(u"王五"_s);
    struct Case {
        QString name;
        QString otherId;  // empty: a new client, else a change of that client
        QString headline; // empty: saved
    };
    // Names are compared after trimming and only against live clients. A change may keep its own
    // name but may not take another live client's. A name held only by a voided client is free
    // again, and an empty name is refused.
    const QList<Case> cases{
        {u""_s, {}, u"请完整输入"_s},
        {u"张三"_s, {}, u"此客户已存在！"_s},
        {u" 张三 "_s, {}, u"此客户已存在！"_s},
        {u"张三"_s, other, u"此客户已存在！"_s},
        {u"王五"_s, other, QString()}, // his own name
        {u"李四"_s, {}, QString()},    // only a voided client had it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A change starts from that client's stored row, so the name is the only field that
        // differs.
        Client client = c.otherId.isEmpty() ? Client{} : *clients().load(c.otherId);
        client.name = c.name;
        EXPECT_EQ(cl::test::refusalOf(
                      [&] { c.otherId.isEmpty() ? clients().add(client) : clients().change(client); }),
                  c.headline);
    }
    // None of the refused cases wrote a row. 张三 still appears once, and 李四 now has one live row
    // beside the voided one.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = '张三'"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = '李四' AND defeasance = ''"_s), 1);
}

TEST_P(ClientServiceTest, RenameKeepsVehiclesAndDocuments)
{
    // A rename reaches every row that holds the client's name: the vehicle archive, with initials
    // recomputed (张三丰 gives ZSF), and the sales and reminder rows. The entrust row stores only the
    // plate, yet shows the new name through entrust_st.
    Vehicle car = newVehicle(u"苏A12345"_s);
    ASSERT_EQ(vehicles().add(car, owner(u"张三"_s)), VehicleSave::Saved);
    db().execute(u"INSERT INTO entrust (entrustid, entrustorder, carcode) VALUES ('E1', 'WTD20260105-001', "
                 u"'苏A12345')"_s);
    db().execute(u"INSERT INTO saleprimary (saleprimaryid, saleorder, clientname) VALUES ('S1', "
                 u"'XSD20260105-001', '张三')"_s);
    db().execute(u"INSERT INTO remind (carcode, clientname) VALUES ('苏A12345', '张三')"_s);

    // ownerNamed returns the live client that the vehicle add created for 张三.
    Client client = *vehicles().ownerNamed(u"张三"_s);
    client.name = u"张三丰"_s;
    EXPECT_EQ(cl::test::refusalOf([&] { clients().change(client); }), QString());

    EXPECT_EQ(text(u"SELECT clientname || '|' || py FROM cararchive WHERE carcode = '苏A12345'"_s),
              u"张三丰|ZSF"_s);
    EXPECT_EQ(text(u"SELECT py FROM client WHERE clientid = ?"_s, {client.id}), u"ZSF"_s);
    EXPECT_EQ(text(u"SELECT \"委托方\" FROM entrust_st WHERE entrustid = 'E1'"_s), u"张三丰"_s);
    EXPECT_EQ(text(u"SELECT clientname FROM saleprimary WHERE saleprimaryid = 'S1'"_s), u"张三丰"_s);
    EXPECT_EQ(text(u"SELECT clientname FROM remind"_s), u"张三丰"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '修改' AND describes = '修改客户张三丰'"_s),
              1);
}

TEST_P(ClientServiceTest, FailedSaveIsThrownJournalledAndNotAnnounced)
{
    // From here on, every insert into client fails at the database.
    refuseWrites(u"client"_s, u"INSERT"_s);
    Client client;
    client.name = u"张三"_s;
    // The database error reaches the caller as DbError. The client's id stays empty rather than
    // holding the id of a rolled-back row.
    EXPECT_THROW(clients().add(client), cl::DbError);
    EXPECT_TRUE(client.id.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client"_s), 0);
    // The failure is journalled even though the insert rolled back. There is no success row and no
    // notice.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '客户资料' AND result = '失败' "
                    u"AND describes = '异常'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE result = '增加'"_s), 0);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_P(ClientServiceTest, SavesCheckTheirRightsThemselves)
{
    // With the three edit rights cleared, each save below throws RightRefused. The final count
    // shows that none of them wrote a row before refusing.
    db().execute(u"UPDATE operatemanage SET p_client_edit = 0, p_cararchive_edit = 0, p_smssend_edit = 0"_s);
    Client client = owner(u"张三"_s, u"13800000000"_s);
    EXPECT_THROW(clients().add(client), cl::RightRefused);
    Vehicle car = newVehicle(u"苏A12345"_s);
    EXPECT_THROW(vehicles().add(car, client), cl::RightRefused);
    EXPECT_THROW(vehicles().restore(u"苏A12345"_s), cl::RightRefused);
    EXPECT_THROW(
        cl::exportToOutbox(db(), *catalog, u"B1"_s, {{u"KH1"_s, u"张三"_s, u"138"_s, {}, {}, {}, {}, true}}),
        cl::RightRefused);
    EXPECT_EQ(count(u"SELECT (SELECT COUNT(*) FROM client) + (SELECT COUNT(*) FROM cararchive) + "
                    u"(SELECT COUNT(*) FROM sms_sendhistory)"_s),
              0);
}

TEST_P(ClientServiceTest, AddressBookExportSkipsUntickedAndBlankNumbers)
{
    // The address book lists every live client, including one whose number is only spaces. The
    // voided 赵六 is left out, which leaves three entries.
    addClient(u"张三"_s, u" 13800000001 "_s);
    addClient(u"李四"_s, u"  "_s);
    addClient(u"王五"_s, u"13800000003"_s);
    const QString voided = addClient(u"赵六"_s, u"13800000004"_s);
    db().execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {voided});
    QList<cl::AddressBookEntry> book = cl::readAddressBook(db());
    ASSERT_EQ(book.size(), 3);
    for (cl::AddressBookEntry& entry : book)
        entry.ticked = entry.name != u"王五"_s;
    EXPECT_EQ(cl::exportToOutbox(db(), *catalog, u"B1"_s, book), 1);
    EXPECT_EQ(
        text(u"SELECT sms_id || '|' || sendname || '|' || sendtel || '|' || state FROM sms_sendhistory"_s),
        u"B1|张三|13800000001|0"_s);
}

// Runs each test of the suite once per database backend.
CL_INSTANTIATE_FOR_BACKENDS(ClientServiceTest);

class VehicleServiceTest : public cl::test::CustomerTest {};

TEST_P(VehicleServiceTest, NewVehicleMakesItsOwnerInTheSameTransaction)
{
    // Adding a vehicle whose owner has no live client creates that client in the same save. Plate
    // and name are trimmed, and the car id begins with QCDA. The new client row copies the plate,
    // brand, cellphone and initials, and cararchive_st shows the cellphone as 手机.
    Vehicle car = newVehicle(u" 渝A12345 "_s);
    car.carcolor = u"白色"_s;
    ASSERT_EQ(cl::test::refusalOf([&] { vehicles().add(car, owner(u" 长安汽车 "_s, u"13800000000"_s)); }),
              QString());
    ASSERT_TRUE(car.id.startsWith(u"QCDA"_s));
    EXPECT_EQ(text(u"SELECT carcode || '|' || clientname || '|' || py || '|' || carcolor || '|' || operate "
                   u"FROM cararchive WHERE cararchiveid = ?"_s,
                   {car.id}),
              u"渝A12345|长安汽车|CAQC|白色|管理员"_s);
    EXPECT_EQ(text(u"SELECT clientname || '|' || carcode || '|' || carbrand || '|' || cellphone || '|' || py "
                   u"FROM client"_s),
              u"长安汽车|渝A12345|长安|13800000000|CAQC"_s);
    EXPECT_EQ(text(u"SELECT \"手机\" FROM cararchive_st WHERE cararchiveid = ?"_s, {car.id}),
              u"13800000000"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '车辆信息' AND result = '增加' "
                    u"AND describes = '增加车牌号码渝A12345'"_s),
              1);
    // Only the vehicle change is announced, not a separate client change for the owner created
    // with it.
    EXPECT_EQ(notices, QStringList{u"Report:changecararchive"_s});
}

TEST_P(VehicleServiceTest, RequiredFieldsAndPlateLengthInGbkBytes)
{
    // Plate length is counted in GBK bytes after trimming, with four bytes at least. A Chinese
    // character takes two bytes and a Latin letter or digit one, so 渝A and AB3 (three bytes each)
    // are refused, while 渝A1 and AB34 (four each) are saved. A blank plate, brand, type or owner
    // gives the incomplete headline, and a type of one space counts as blank.
    const QString incomplete = u"填写不完整,红色标注必须填写 "_s;
    const QString tooShort = u"车牌号码填写不完整，不能保存！"_s;
    struct Case {
        QString carcode, brand, type, ownerName;
        QString headline; // empty: saved
    };
    const QList<Case> cases{
        {u""_s, u"长安"_s, u"轿车"_s, u"张三"_s, incomplete},
        {u"渝A12345"_s, u""_s, u"轿车"_s, u"张三"_s, incomplete},
        {u"渝A12345"_s, u"长安"_s, u" "_s, u"张三"_s, incomplete},
        {u"渝A12345"_s, u"长安"_s, u"轿车"_s, u""_s, incomplete},
        {u"AB3"_s, u"长安"_s, u"轿车"_s, u"张三"_s, tooShort},
        {u"渝A"_s, u"长安"_s, u"轿车"_s, u"张三"_s, tooShort}, // two characters, three bytes
        {u" AB3 "_s, u"长安"_s, u"轿车"_s, u"张三"_s, tooShort},
        {u"AB34"_s, u"长安"_s, u"轿车"_s, u"张三"_s, {}},
        {u"渝A1"_s, u"长安"_s, u"轿车"_s, u"张三"_s, {}}, // three characters, four bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carcode.toStdString());
        Vehicle car = newVehicle(c.carcode);
        car.carbrand = c.brand;
        car.cartype = c.type;
        EXPECT_EQ(cl::test::refusalOf([&] { vehicles().add(car, owner(c.ownerName)); }), c.headline);
    }
    // Only the two valid cases wrote a row.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM cararchive"_s), 2);
}

TEST_P(VehicleServiceTest, TakenPlateIsRefusedAndVoidedOneIsRestored)
{
    Vehicle first = newVehicle(u"苏A12345"_s);
    ASSERT_EQ(vehicles().add(first, owner(u"张三"_s)), VehicleSave::Saved);
    Vehicle again = newVehicle(u"苏A12345"_s);
    // A plate held by a live vehicle is refused, even for a different owner.
    EXPECT_EQ(cl::test::refusalOf([&] { vehicles().add(again, owner(u"李四"_s)); }), u"此车辆号已存在！"_s);

    db().execute(u"UPDATE cararchive SET defeasance = '√'"_s);
    notices.clear();
    // Once the first vehicle is voided, the same add returns Restorable and writes nothing: no
    // client for 李四 and no notice.
    EXPECT_EQ(vehicles().add(again, owner(u"李四"_s)), VehicleSave::Restorable);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = '李四'"_s), 0);
    EXPECT_TRUE(notices.isEmpty());

    // Restoring clears defeasance and keeps the original owner 张三, not the one offered in the add.
    // It is journalled and announced. A second restore finds no voided vehicle and returns false.
    EXPECT_TRUE(vehicles().restore(u"苏A12345"_s));
    EXPECT_EQ(text(u"SELECT clientname || '|' || defeasance FROM cararchive"_s), u"张三|"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '车辆信息' AND result = '还原' "
                    u"AND describes = '还原车牌号码苏A12345'"_s),
              1);
    EXPECT_EQ(notices, QStringList{u"Report:changecararchive"_s});
    EXPECT_FALSE(vehicles().restore(u"苏A12345"_s));
}

TEST_P(VehicleServiceTest, OwnerIsALiveClientNeverAVoidedOne)
{
    const QString voided = addClient(u"王五"_s, u"111"_s);
    db().execute(u"UPDATE client SET defeasance = '√' WHERE clientid = ?"_s, {voided});
    // ownerNamed looks only among live clients, so a voided name gives nothing.
    EXPECT_FALSE(vehicles().ownerNamed(u"王五"_s));

    Vehicle car = newVehicle(u"苏B12345"_s);
    // The add creates a new live 王五 and leaves the voided row's cellphone and empty plate as they
    // were.
    ASSERT_EQ(vehicles().add(car, owner(u"王五"_s, u"222"_s)), VehicleSave::Saved);
    EXPECT_EQ(text(u"SELECT cellphone || '|' || carcode FROM client WHERE clientid = ?"_s, {voided}),
              u"111|"_s);
    // The lookup trims the name it is given.
    const std::optional<Client> live = vehicles().ownerNamed(u" 王五 "_s);
    ASSERT_TRUE(live);
    EXPECT_NE(live->id, voided);
    EXPECT_EQ(live->cellphone, u"222"_s);
    EXPECT_EQ(live->carcode, u"苏B12345"_s);

    // A second vehicle of the same owner updates him instead of making another.
    Vehicle second = newVehicle(u"苏B67890"_s);
    ASSERT_EQ(vehicles().add(second, owner(u"王五"_s, u"333"_s)), VehicleSave::Saved);
    // The two rows are the voided client and the live one. The live one now carries the latest
    // cellphone and plate.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client WHERE clientname = '王五'"_s), 2);
    EXPECT_EQ(text(u"SELECT cellphone || '|' || carcode FROM client WHERE clientid = ?"_s, {live->id}),
              u"333|苏B67890"_s);
}

TEST_P(VehicleServiceTest, ChangeKeepsThePlate)
{
    Vehicle car = newVehicle(u"苏A12345"_s);
    ASSERT_EQ(vehicles().add(car, owner(u"张三"_s)), VehicleSave::Saved);
    // change keeps the stored plate whatever carcode the edit holds. Colour and keep date are
    // saved, and the journal names the kept plate.
    Vehicle changed = *vehicles().load(car.id);
    changed.carcode = u"苏A99999"_s;
    changed.carcolor = u"红色"_s;
    changed.keepDate = QDate(2026, 3, 1);
    ASSERT_EQ(vehicles().change(changed, owner(u"张三"_s)), VehicleSave::Saved);
    const Vehicle reread = *vehicles().load(car.id);
    EXPECT_EQ(reread.carcode, u"苏A12345"_s);
    EXPECT_EQ(reread.carcolor, u"红色"_s);
    EXPECT_EQ(reread.keepDate, QDate(2026, 3, 1));
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM journal WHERE result = '修改' AND describes = '修改车辆号码苏A12345'"_s),
        1);
}

TEST_P(VehicleServiceTest, FailedSaveRollsBackTheOwnerToo)
{
    // The owner is made in the same transaction as the vehicle, so the failing vehicle insert
    // leaves no client either. The failure is journalled under the editor module 车辆信息编辑; no 车辆信息
    // row and no notice appear.
    refuseWrites(u"cararchive"_s, u"INSERT"_s);
    Vehicle car = newVehicle(u"苏A12345"_s);
    EXPECT_THROW(vehicles().add(car, owner(u"张三"_s)), cl::DbError);
    EXPECT_TRUE(car.id.isEmpty());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '车辆信息编辑' AND result = '失败' "
                    u"AND describes = '异常'"_s),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM journal WHERE modul = '车辆信息'"_s), 0);
    EXPECT_TRUE(notices.isEmpty());
}

// Another workstation saves the same plate between this one's check and its insert: the database's
// unique index refuses the second row, and the user is told as if the check had found it.
TEST_P(VehicleServiceTest, DuplicatePlateFromTwoConnections)
{
    // The other thread inserts the plate inside a transaction and signals. It then holds the row
    // uncommitted for 300 ms before committing, so the add below runs while that row is not yet
    // committed.
    std::promise<void> inserted;
    std::promise<void> done;
    std::thread other([&] {
        std::unique_ptr<cl::Database> second = scratch().connect(u"second_workstation"_s);
        {
            cl::UnitOfWork work(*second);
            second->execute(u"INSERT INTO cararchive (cararchiveid, carcode, clientname, defeasance) "
                            u"VALUES ('QCDA-OTHER', '苏A12345', '李四', '')"_s);
            inserted.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            work.commit();
        }
        // The second connection is closed before done is signalled, so the main thread reads the
        // tables only after it is gone.
        second.reset();
        done.set_value();
    });
    // Waiting here makes the add start only after the other row exists.
    inserted.get_future().wait();
    Vehicle car = newVehicle(u"苏A12345"_s);
    QString refusal;
    try {
        refusal = cl::test::refusalOf([&] { vehicles().add(car, owner(u"张三"_s)); });
    } catch (...) {
        other.join();
        throw;
    }
    done.get_future().wait();
    other.join();
    // The refusal reads as the usual duplicate headline, and the other workstation's row is the
    // one kept. The owner 张三 created for this add rolled back with the vehicle.
    EXPECT_EQ(refusal, u"此车辆号已存在！"_s);
    EXPECT_EQ(text(u"SELECT cararchiveid FROM cararchive WHERE carcode = '苏A12345'"_s), u"QCDA-OTHER"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM client"_s), 0);
    EXPECT_TRUE(notices.isEmpty());
}

CL_INSTANTIATE_FOR_BACKENDS(VehicleServiceTest);

} // namespace
