#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"

#include <optional>
#include <utility>

namespace cl {

inline const QString kOutsideJobEditKey = QStringLiteral("p_outitem_edit");
inline const QString kOtherChargeEditKey = QStringLiteral("p_otherserver_edit");

// An outside-processing item (外加工).
struct OutsideJob {
    QString id; // "WJG" + time-based id; empty when new
    QString name;
    QString code;
    QString spec;
    QString unit;
    Money price;
    QString remark;
};

// Another charge of a work order (其它服务项目).
struct OtherCharge {
    QString id; // "QTFW" + time-based id; empty when new
    QString name;
    Money price;
    QString remark;
};

// Outside-processing items: names of at most 50 GBK bytes, unique; deleted outright. Each
// change checks the operator's right itself; a refusal is Refusal, a missing right
// RightRefused, a database failure DbError.
class OutsideJobService {
public:
    OutsideJobService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    // Why the name cannot be kept (too long), as the headline and detail the user sees; empty
    // headline when it can.
    static std::pair<QString, QString> nameRefusal(const QString& name);

    std::optional<OutsideJob> load(const QString& id);
    // Adds the item and fills in its new id.
    void add(OutsideJob& job);
    void change(const OutsideJob& job);
    // False when there is no such item.
    bool remove(const QString& id);

private:
    void save(const OutsideJob& job, bool adding);

    Database& db_;
    SchemaCatalog& catalog_;
};

// Other charges: unique names, deleted outright; the same rules as outside processing.
class OtherChargeService {
public:
    OtherChargeService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    std::optional<OtherCharge> load(const QString& id);
    void add(OtherCharge& charge);
    void change(const OtherCharge& charge);
    bool remove(const QString& id);

private:
    void save(const OtherCharge& charge, bool adding);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
