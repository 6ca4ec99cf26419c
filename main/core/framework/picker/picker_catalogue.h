#pragma once

#include "main/core/framework/picker/picker_declaration.h"

namespace cl {

// The pickers the windows need; a window may add to what it gets (hide the cost, say).

// Live goods of the catalogue, narrowed by the goods type tree.
PickerDeclaration goodsPicker();
// Stock batches; a non-empty `storage` keeps one location, `hideZeroStock` only batches in stock.
PickerDeclaration stockBatchPicker(const QString& storage = {}, bool hideZeroStock = false);
// Live repair items with their price for each car type; a non-empty `carType` keeps the car
// types whose name contains it. Narrowed by the item type tree.
PickerDeclaration repairItemPicker(const QString& carType = {});
// Live clients, by name, pinyin initials of the name, registration number or mobile.
PickerDeclaration clientPicker();
// Live vehicles, by registration number, owner or the pinyin initials of the owner's name.
PickerDeclaration vehiclePicker();
// Live suppliers, by name, by the initials of the name or by telephone.
PickerDeclaration supplierPicker();
// Employees in service, by name or employee number.
PickerDeclaration employeePicker();

} // namespace cl
