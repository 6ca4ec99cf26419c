/*
 * Builds row ids from the program clock's current second plus a random number. Uniqueness within
 * the process comes from one shared, mutex-guarded registry of numbers already issued in that
 * second, with one pool per upper bound. When a new second string arrives, every pool is cleared.
 */
#include "main/core/services/time_id.h"

#include "common/program_clock.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl {

namespace {

// Numbers handed out in the current second, per id kind, so none is given twice.
class IssuedNumbers {
public:
    quint32 draw(const QString& second, quint32 bound)
    {
        QMutexLocker lock(&mutex_);
        // Any change of second, even back to an earlier one, empties all pools, not only the pool
        // for this bound.
        if (second != second_) {
            second_ = second;
            issued_.clear();
        }
        // Pools are keyed by bound, so short ids of different digit counts and full ids never
        // block one another's numbers.
        QSet<quint32>& used = issued_[bound];
        // Once the pool holds every number in [0, bound), the call throws instead of looping
        // forever.
        if (used.size() >= static_cast<qsizetype>(bound))
            throw std::runtime_error("no unused id number left in this second");
        quint32 number = 0;
        // Redraws on collision; as the pool fills, the expected number of draws grows.
        do
            number = QRandomGenerator::system()->bounded(bound);
        while (used.contains(number));
        used.insert(number);
        return number;
    }

private:
    QMutex mutex_;
    QString second_;
    QHash<quint32, QSet<quint32>> issued_;
};

IssuedNumbers& issuedNumbers()
{
    static IssuedNumbers numbers;
    return numbers;
}

} // namespace

QString timeBasedId()
{
    const QDateTime now = ProgramClock::now();
    const QString second = now.toString(u"yyyyMMddHHmmss"_s);
    // The number is not zero-filled, so ids run from 15 to 23 characters.
    return second + QString::number(issuedNumbers().draw(second, 999999999u));
}

QStringList timeBasedIds(int count)
{
    // The clock is read once, so every id shares one prefix even if the loop crosses a second.
    const QString second = ProgramClock::now().toString(u"yyyyMMddHHmmss"_s);
    QStringList ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids << second + QString::number(issuedNumbers().draw(second, 999999999u));
    return ids;
}

QString shortTimeBasedId(int digits)
{
    if (digits < 1 || digits > 9) throw std::invalid_argument("short id digits must be 1 to 9");
    quint32 bound = 1;
    for (int i = 0; i < digits; ++i)
        bound *= 10;
    // Example: 4 digits gives bound 9999, so numbers run from 0 to 9998 and 42 becomes "0042".
    --bound; // below 10^digits - 1, as the member-card account numbers always were
    const QDateTime now = ProgramClock::now();
    // Draws are keyed by the full four-digit-year second, while the id text uses the two-digit
    // year.
    const QString number = QString::number(issuedNumbers().draw(now.toString(u"yyyyMMddHHmmss"_s), bound));
    return now.toString(u"yyMMddHHmmss"_s) + number.rightJustified(digits, u'0');
}

} // namespace cl
