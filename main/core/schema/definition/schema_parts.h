#pragma once

#include "main/core/schema/schema_definition.h"

namespace cl {

// Each subsystem declares its own tables, indexes and views.
void addStaffSchema(SchemaDefinition& s);     // employees, rights groups, rights, journal
void addSettingsSchema(SchemaDefinition& s);  // lookups, defaults, company, report scratch
void addRepairSchema(SchemaDefinition& s);    // work orders, dispatch, requisition, arrears, items
void addInventorySchema(SchemaDefinition& s); // goods, stock, purchases, sales, transfers, counts
void addMembersSchema(SchemaDefinition& s);   // clients, vehicles, member cards, cash journal, wash
void addMessagingSchema(SchemaDefinition& s); // SMS outbox, internal messages, reminders

} // namespace cl
