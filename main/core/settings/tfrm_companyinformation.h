#pragma once

#include "main/core/framework/base_dialog.h"

namespace cl {

// "本地信息": this computer's first LAN address and its name.
class Tfrm_CompanyInformation : public BaseDialog {
    Q_OBJECT
public:
    explicit Tfrm_CompanyInformation(QWidget* parent = nullptr);
};

} // namespace cl
