#pragma once

#include "common/schema_catalog.h"
#include "main/core/cards/card_account.h"
#include "main/core/cards/chip_layout.h"

#include <optional>

namespace cl {

class ChipWriter;
class UnitOfWork;
struct CardRequest;

inline const QString kClubCardEditKey = QStringLiteral("p_ClubCard_edit");
inline const QString kCardSaveEditKey = QStringLiteral("p_CardSave_edit");
inline const QString kCardChangeEditKey = QStringLiteral("p_CardEdit_edit");
inline const QString kNoTopUpRightText = QStringLiteral("对不起,您没权限充值!请与系统管理员联系!");
inline const QString kCardCashFailureText = QStringLiteral("写金额流水表错误,请重新开卡!");

// Member card accounts: issue, top-up, the changes of the change window and closing. The
// account row is the authority for money; the chip carries its copy. Every operation finds and
// checks the card first, then in one unit of work locks the account row, reads it again, writes
// rows, cash journal rows and journal, writes the chip last and commits. A chip write that does
// not complete rolls everything back (the call returns false); a commit that fails after the
// chip was written puts the chip's old values back and throws.
class CardAccountService {
public:
    CardAccountService(Database& db, SchemaCatalog& catalog, const ChipLayout& layout, QString cipherKey);
    virtual ~CardAccountService() = default;

    std::optional<CardAccount> load(const QString& account);
    // The account of a card read from the reader: same account and card number, in one of the
    // states; a replaced card (another number) finds nothing.
    std::optional<CardAccount> accountOf(const CardImage& card, std::initializer_list<CardState> states);

    // Whether the card number opens an account that is not closed.
    bool cardNumberInUse(const QString& cardNumber);
    // A card read for an issue must be new and its number free (Refusal).
    void checkNewCard(const CardImage& card);
    // The usable account of a card read for a top-up (Refusal when the card or account is not usable).
    CardAccount accountForTopUp(const CardImage& card);
    // A card read to find its account must be usable or disabled (Refusal).
    void checkFindable(const CardImage& card);
    // The issue's own checks, before anything is read or written (Refusal).
    void checkIssue(const CardIssue& issue);
    // Issues the new card; nullopt when the chip write did not complete.
    std::optional<IssuedCard> issue(const CardIssue& issue, ChipWriter& chip);
    // Tops up a usable account; nullopt when the chip write did not complete.
    std::optional<CardTopUp> topUp(const QString& account, Money paid, Money given, SettlementWay way,
                                   ChipWriter& chip);
    // One change; `chip` null changes the account without the card (when the shop allows it).
    // False when the chip write did not complete.
    bool change(const QString& account, const CardChange& change, ChipWriter* chip);

    // Moves the account to the new card lying on the reader ("换卡"): the account's data is written
    // to the blank card, then the account takes its serial and number; the old card keeps what it
    // says but opens nothing any more. False when the chip write did not complete.
    bool replaceCard(const QString& account, ChipWriter& chip);

    // The full chip image of an account (a change of card writes it to the new card).
    CardImage imageOf(const CardAccount& account);

protected:
    // Seam for tests of a commit that fails after the chip was written.
    virtual void commit(UnitOfWork& work);

private:
    CardAccount lockLive(const QString& account, std::initializer_list<CardState> states);
    void commitOrPutBack(UnitOfWork& work, ChipWriter* chip, const CardRequest& back, const CardImage& old);
    QString decipheredPassword(const QString& cipher) const;
    void requireCipherKey() const;
    // The chip image of an issue, after its checks.
    CardImage issueImage(const CardIssue& issue);

    Database& db_;
    SchemaCatalog& catalog_;
    const ChipLayout& layout_;
    QString cipherKey_;
};

} // namespace cl
