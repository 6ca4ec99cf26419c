#pragma once

#include "common/money.h"
#include "main/core/cash/cash_journal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace cl {

// Account states as the database keeps them.
enum class CardState { Usable = 0, ReportedLost = 1, Closed = 2, Disabled = 3 };

// A member card account (ClubCard) with what the card list shows of its vehicle.
struct CardAccount {
    QString account; // 14 digits
    QString cardNumber;
    QString serialText;
    QString vehicleId;
    QString holderName;
    QString registration;
    QString gradeId;
    QString typeText; // "储值", "打折", "积分", "洗车"
    CardState state = CardState::Usable;
    Money balance;
    Money openingBalance; // opening amount and gift
    int points = 0;
    int deposit = 0;
    QDate openDate;
    QDate endDate;
    bool hasEndDate = false;
    QString passwordCipher;
    int washes = 0;
    std::optional<QDate> washEnd;
};

// What the issue window sends: the new card as read, the vehicle and the money.
struct CardIssue {
    quint32 serial = 0;
    QString cardNumber;
    QString vehicleId;
    QString holderName;
    QString registration;
    QString gradeId;
    QString typeText;
    QDate openDate;
    QDate endDate;
    bool hasEndDate = false;
    QString password;
    QString passwordAgain;
    Money openingAmount;
    Money gift;
    int deposit = 0;
    SettlementWay way = SettlementWay::Cash;
    QString remark;
};

struct IssuedCard {
    QString account;
    QString order; // "BHY…"
    Money balance;
};

struct CardTopUp {
    QString order; // "CZD…"
    Money before;
    Money after;
};

// One change of the change window.
struct CardChange {
    enum class Kind { Validity, Type, Grade, State, Password, Close };
    Kind kind = Kind::Validity;
    QDate endDate;
    bool hasEndDate = false;
    QString typeText;
    QString gradeId;
    bool usable = true;
    QString password; // six digits

    static CardChange validity(const QDate& end, bool hasEnd)
    {
        CardChange c;
        c.endDate = end;
        c.hasEndDate = hasEnd;
        return c;
    }
    static CardChange type(const QString& text)
    {
        return of(Kind::Type, [&](CardChange& c) { c.typeText = text; });
    }
    static CardChange grade(const QString& id)
    {
        return of(Kind::Grade, [&](CardChange& c) { c.gradeId = id; });
    }
    static CardChange state(bool makeUsable)
    {
        return of(Kind::State, [&](CardChange& c) { c.usable = makeUsable; });
    }
    static CardChange newPassword(const QString& digits)
    {
        return of(Kind::Password, [&](CardChange& c) { c.password = digits; });
    }
    static CardChange close()
    {
        return of(Kind::Close, [](CardChange&) {});
    }

private:
    template <typename Set> static CardChange of(Kind kind, Set set)
    {
        CardChange c;
        c.kind = kind;
        set(c);
        return c;
    }
};

// The list position of a card type, as the chip holds it ("00"…"03"); empty for an unknown text.
QString chipTypeCode(const QString& typeText);

} // namespace cl
