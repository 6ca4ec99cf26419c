#pragma once

#include "common/schema_catalog.h"
#include "main/core/customers/client.h"
#include "main/core/customers/vehicle.h"
#include "main/core/services/refusal.h"

#include <functional>
#include <optional>

namespace cl {

inline const QString kVehicleJournalModule = QStringLiteral("车辆信息");

// What a vehicle save that was not refused came to.
enum class VehicleSave {
    Saved,
    Restorable, // the registration number belongs to a voided vehicle: restore() it instead
};

// Reads and saves vehicles with their owners. A vehicle and its owner are written together in
// one transaction: the live customer of the owner's name gets the owner fields, or a new customer
// of that name is made. Every write checks the operator's right itself and tells the other
// workstations after its commit.
class VehicleService {
public:
    VehicleService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    std::optional<Vehicle> load(const QString& id);
    // The live customer of that name, whose fields the editor shows below the vehicle; a voided
    // customer of the same name is never the owner.
    std::optional<Client> ownerNamed(const QString& name);

    // A new vehicle; on success `vehicle.id` holds its id. Throws Refusal (a field missing, the
    // number taken) or DbError (journalled); then nothing is saved.
    VehicleSave add(Vehicle& vehicle, const Client& owner);
    // Saves the changes to a vehicle; its registration number stays as it was.
    VehicleSave change(const Vehicle& vehicle, const Client& owner);
    // Makes the voided vehicle of this registration number live again; false when there is none.
    bool restore(const QString& carcode);

private:
    void checkFields(const Vehicle& vehicle, const Client& owner);
    void write(const Vehicle& vehicle, const Client& owner, bool adding);
    void writeOwner(const Vehicle& vehicle, const Client& owner);

    Database& db_;
    SchemaCatalog& catalog_;
};

// The names of the vehicle types, in the order they were entered. Throws DbError.
QStringList carTypeNames(Database& db);

} // namespace cl
