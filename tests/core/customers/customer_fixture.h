#pragma once

#include "main/core/customers/client_service.h"
#include "main/core/customers/vehicle_service.h"
#include "tests/core/framework/form_fixture.h"
#include "tests/support/refusal_of.h"

namespace cl::test {

// A database with the administrator logged in; the notices of committed saves are recorded.
class CustomerTest : public FormWindowTest {
protected:
    ClientService clients() { return ClientService(db(), *catalog); }
    VehicleService vehicles() { return VehicleService(db(), *catalog); }
    QString addClient(const QString& name, const QString& cellphone = {})
    {
        Client c;
        c.name = name;
        c.cellphone = cellphone;
        EXPECT_EQ(cl::test::refusalOf([&] { clients().add(c); }), QString());
        return c.id;
    }
    // A vehicle with every required field, owned by `owner` (made when there is none).
    static Vehicle newVehicle(const QString& carcode)
    {
        Vehicle v;
        v.carcode = carcode;
        v.carbrand = QStringLiteral("长安");
        v.cartype = QStringLiteral("轿车");
        return v;
    }
    static Client owner(const QString& name, const QString& cellphone = {})
    {
        Client c;
        c.name = name;
        c.cellphone = cellphone;
        return c;
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    QString text(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toString();
    }
    // Makes the database refuse every new or changed row of `table`, as a failing server would.
    void refuseWrites(const QString& table, const QString& statement)
    {
        cl::test::refuseWrites(db(), table, statement);
    }
};

} // namespace cl::test
