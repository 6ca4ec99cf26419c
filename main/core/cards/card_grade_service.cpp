/*
 * Reads and saves card grades in the CardGrade table, where a grade counts as live while its
 * defeasance column is empty. add and change both go through save. save checks rights and field
 * ranges, then under an exclusive table lock checks that the grade still exists and that its name
 * and code are unique among live grades. It then writes the row and the journal and commits with a
 * change notice. Refusals pass through; other failures are journalled before being rethrown.
 */
#include "main/core/cards/card_grade_service.h"

#include "common/lan_notice.h"
#include "common/program_clock.h"
#include "common/unit_of_work.h"
#include "main/core/services/current_operator.h"
#include "main/core/services/journal.h"
#include "main/core/services/refusal.h"
#include "main/core/services/rights_check.h"
#include "main/core/services/time_id.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Column list shared by load and liveGrades, so gradeOf can read either result.
const QString kColumns =
    u"CardGradeId, GradeCode, GradeName, DiscountItem, DiscountGoods, IntegralLow, IntegralHigh"_s;

CardGrade gradeOf(const QSqlQuery& row)
{
    CardGrade g;
    g.id = row.value(u"CardGradeId"_s).toString();
    g.code = row.value(u"GradeCode"_s).toInt();
    g.name = row.value(u"GradeName"_s).toString();
    g.itemDiscount = Money::fromSqlValue(row.value(u"DiscountItem"_s));
    g.goodsDiscount = Money::fromSqlValue(row.value(u"DiscountGoods"_s));
    g.pointsLow = Money::fromSqlValue(row.value(u"IntegralLow"_s));
    g.pointsHigh = Money::fromSqlValue(row.value(u"IntegralHigh"_s));
    return g;
}

// A discount must be a whole number of hundredths between 0 and 1 inclusive: 0.95 passes, while
// 0.955 and 1.20 fail.
bool isHundredthsWithinOne(Money discount)
{
    return discount == discount.roundedToCents() && discount >= Money() && discount <= Money::fromInt(1);
}

} // namespace

std::optional<CardGrade> CardGradeService::load(const QString& id)
{
    QSqlQuery row = db_.exec(u"SELECT "_s + kColumns + u" FROM CardGrade WHERE CardGradeId = ?"_s, {id});
    if (!row.next()) return std::nullopt;
    return gradeOf(row);
}

// Returns the name of the lowest-id live grade with this code, or an empty string when none
// matches.
QString CardGradeService::nameOfCode(int code)
{
    return db_
        .scalar(
            u"SELECT GradeName FROM CardGrade WHERE GradeCode = ? AND defeasance = '' ORDER BY CardGradeId"_s,
            {code})
        .toString();
}

std::vector<CardGrade> CardGradeService::liveGrades()
{
    std::vector<CardGrade> grades;
    QSqlQuery row =
        db_.exec(u"SELECT "_s + kColumns + u" FROM CardGrade WHERE defeasance = '' ORDER BY CardGradeId"_s);
    while (row.next())
        grades.push_back(gradeOf(row));
    return grades;
}

// The id is assigned before saving so the uniqueness checks can exclude it. It is cleared again on
// any failure, so the caller's grade does not look saved.
void CardGradeService::add(CardGrade& grade)
{
    grade.id = u"HYK"_s + timeBasedId();
    try {
        save(grade, true);
    } catch (...) {
        grade.id.clear();
        throw;
    }
}

void CardGradeService::change(const CardGrade& grade)
{
    save(grade, false);
}

void CardGradeService::save(const CardGrade& grade, bool adding)
{
    RightsCheck(db_, catalog_).require(kCardGradeEditKey);
    const QString name = grade.name.trimmed();
    if (name.isEmpty()) throw Refusal(u"请完整输入"_s, u"红色字体为必填项"_s);
    // The code goes on the chip as two decimal digits, the discounts as hundredths.
    if (grade.code < 0 || grade.code > 99) throw Refusal(u"会员等级编号只能在0到99之间!"_s);
    if (!isHundredthsWithinOne(grade.itemDiscount) || !isHundredthsWithinOne(grade.goodsDiscount))
        throw Refusal(u"折扣率只能在0到1之间，最多两位小数!"_s, u"1表示不打折，0.9表示九折"_s);
    try {
        UnitOfWork work(db_);
        // Locking the table keeps the existence and uniqueness checks true until the write
        // commits.
        work.lockTableExclusive(catalog_.relation(u"CardGrade"));
        if (!adding &&
            !db_.scalar(u"SELECT 1 FROM CardGrade WHERE CardGradeId = ? AND defeasance = ''"_s, {grade.id})
                 .isValid())
            throw Refusal(u"该会员等级已不存在或已被删除"_s);
        // Excluding the grade's own id lets a change keep its name; for a new grade the fresh id
        // excludes nothing.
        if (db_.scalar(
                   u"SELECT 1 FROM CardGrade WHERE GradeName = ? AND defeasance = '' AND CardGradeId <> ?"_s,
                   {name, grade.id})
                .isValid())
            throw Refusal(u"此客户等级已存在！"_s);
        if (db_.scalar(
                   u"SELECT 1 FROM CardGrade WHERE GradeCode = ? AND defeasance = '' AND CardGradeId <> ?"_s,
                   {grade.code, grade.id})
                .isValid())
            throw Refusal(u"此等级已存在,不能重复！"_s);
        // One value list serves both statements. Its order matches the INSERT columns and the
        // UPDATE's SET list, with the id last for either the CardGradeId column or the WHERE.
        const QVariantList values{grade.code,
                                  name,
                                  grade.itemDiscount.roundedToCents().toSqlText(),
                                  grade.goodsDiscount.roundedToCents().toSqlText(),
                                  grade.pointsLow.toSqlText(),
                                  grade.pointsHigh.toSqlText(),
                                  CurrentOperator::name(),
                                  ProgramClock::nowText(),
                                  grade.id};
        if (adding) {
            db_.execute(
                u"INSERT INTO CardGrade (GradeCode, GradeName, DiscountItem, DiscountGoods, IntegralLow, "
                u"IntegralHigh, operate, operatedate, CardGradeId, defeasance) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')"_s,
                values);
            writeJournal(db_, kCardGradeJournalModule, u"增加"_s, u"增加等级"_s + name);
        } else {
            db_.execute(
                u"UPDATE CardGrade SET GradeCode = ?, GradeName = ?, DiscountItem = ?, DiscountGoods = ?, "
                u"IntegralLow = ?, IntegralHigh = ?, operate = ?, operatedate = ? WHERE CardGradeId = ?"_s,
                values);
            writeJournal(db_, kCardGradeJournalModule, u"修改"_s, u"修改等级"_s + name);
        }
        // The change notice is queued on the unit of work before the commit that makes the change
        // final.
        work.noticeAfterCommit(QString(notice::kChangeCardGrade));
        work.commit();
    } catch (const Refusal&) {
        throw;
    } catch (...) {
        writeFailureJournal(db_, kCardGradeJournalModule);
        throw;
    }
}

} // namespace cl
