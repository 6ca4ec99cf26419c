#pragma once

#include "common/money.h"
#include "common/schema_catalog.h"

#include <optional>

namespace cl {

inline const QString kCardGradeJournalModule = QStringLiteral("会员等级");
inline const QString kCardGradeEditKey = QStringLiteral("p_CardGrade_edit");

struct CardGrade {
    QString id;
    int code = 0;
    QString name;
    Money itemDiscount = Money::fromInt(1); // 1 = no discount, 0.9 = 10 % off
    Money goodsDiscount = Money::fromInt(1);
    Money pointsLow;
    Money pointsHigh;

    // A discount as the chip holds it: hundredths, 0 to 100.
    static int hundredths(Money discount) { return int(discount.units() / (Money::kScale / 100)); }
};

// Member grades. A grade's code and discounts are written on the chip, its name chosen at the
// counter: every save (adding and changing alike) checks the code's range, that the discounts
// are hundredths between 0 and 1, and, under a lock on the table, that no other live grade has
// the same name or code. Refusals are Refusal, a missing right RightRefused.
class CardGradeService {
public:
    CardGradeService(Database& db, SchemaCatalog& catalog)
        : db_(db)
        , catalog_(catalog)
    {}

    std::optional<CardGrade> load(const QString& id);
    // The name of the live grade with this code; empty when there is none.
    QString nameOfCode(int code);
    // The live grades, in the order they were added.
    std::vector<CardGrade> liveGrades();
    // Adds the grade and fills in its new id.
    void add(CardGrade& grade);
    void change(const CardGrade& grade);

private:
    void save(const CardGrade& grade, bool adding);

    Database& db_;
    SchemaCatalog& catalog_;
};

} // namespace cl
