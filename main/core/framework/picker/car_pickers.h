#pragma once

#include "main/core/framework/form_context.h"
#include "main/core/framework/picker/picker_declaration.h"

#include <optional>

namespace cl {

// "汽车品牌查询": the car brands of the lookup list, searched on every change of the box.
PickerDeclaration carBrandPicker();
// The car types, searched the same way.
PickerDeclaration carTypePicker();

// Opens a picker and returns the chosen brand (汽车品牌) or type name (汽车类型), which the
// calling editor writes into its carbrand or cartype field; none when closed without a choice.
std::optional<QString> chooseCarBrand(const FormContext& context, QWidget* parent = nullptr);
std::optional<QString> chooseCarType(const FormContext& context, QWidget* parent = nullptr);

} // namespace cl
