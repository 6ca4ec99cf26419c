#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace cl {

// Date and time texts as every part of the system writes and reads them. The program formats
// them itself and never depends on, or changes, the computer's locale.
inline constexpr QStringView kDateFormat = u"yyyy-MM-dd";
inline constexpr QStringView kTimeFormat = u"HH:mm:ss";
inline constexpr QStringView kDateTimeFormat = u"yyyy-MM-dd HH:mm:ss";

// The program's own "now": the computer's clock plus the offset to the database server's
// clock, measured at start and again by the connection watchdog. The computer's clock itself
// is never changed.
class ProgramClock {
public:
    static QDateTime now();
    static QDate today();
    static QString nowText();   // "yyyy-MM-dd HH:mm:ss"
    static QString todayText(); // "yyyy-MM-dd"

    static qint64 offsetMs();
    static void setOffsetMs(qint64 offset);

    // Follows the server when its time, written to the second, differs from the computer's;
    // equal texts leave the offset at zero. Returns the offset now in force.
    static qint64 adoptServerTime(const QDateTime& serverNow, const QDateTime& localNow);

    static QString format(const QDateTime& time) { return time.toString(kDateTimeFormat); }
    static QString format(const QDate& date) { return date.toString(kDateFormat); }
    // Reads "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss" or "yyyy-MM-dd"; invalid otherwise.
    static QDateTime parseDateTime(QStringView text);
};

} // namespace cl
