#pragma once

#include "main/core/framework/picker/picker_declaration.h"

namespace cl {

// The pickers the windows need; a window may add to what it gets (hide the cost, say).

// Live goods of the catalogue, narrowed by the goods type tree.
PickerSpec goodsPicker();
// Stock batches; a non-empty `storage` keeps one location, `hideZeroStock` only batches in stock.
PickerSpec stockBatchPicker(const QString& storage = {}, bool hideZeroStock = false);
// Live repair items with their price for each car type; a non-empty `carType` keeps the car
// types whose name contains it. Narrowed by the item type tree.
PickerSpec repairItemPicker(const QString& carType = {});
// Live clients, by name or by registration number and mobile.
PickerSpec clientPicker();
// Live vehicles, by registration number or owner.
PickerSpec vehiclePicker();
// Live suppliers, by name or telephone.
PickerSpec supplierPicker();
// Employees in service, by name or employee number.
PickerSpec employeePicker();

} // namespace cl
