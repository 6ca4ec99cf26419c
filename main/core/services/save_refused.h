#pragma once

#include "main/core/services/document_service.h"

namespace cl {

// A record's save refused for a reason the user can act on: what() is the message box's
// headline, detail() its second line. Nothing was written.
class SaveRefused : public DocumentRefused {
public:
    SaveRefused(const QString& headline, QString detail = {})
        : DocumentRefused(headline)
        , detail_(std::move(detail))
    {}

    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

} // namespace cl
