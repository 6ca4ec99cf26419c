/*
 * Shared fixture for card tests, built on the catalogue fixture. It sets the member sectors,
 * writes a deck file of two blank cards for the emulated reader, and adds two grades and one
 * vehicle record. It also offers builders for services, card reads and a full issue. The deck is a
 * file in a temporary folder, so each helper that changes it loads the file, edits one field and
 * saves it back. SetUp returns early when the backend is skipped, so the helpers assume it ran to
 * the end.
 */
#pragma once

#include "common/cl_ini.h"
#include "common/db_error.h"
#include "main/core/cards/blank_card.h"
#include "main/core/cards/card_account_service.h"
#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/chip_writer.h"
#include "main/core/devices/emulated_card_reader.h"
#include "tests/core/repairitems/catalogue_fixture.h"

#include <QTemporaryDir>

namespace cl::test {

// Serials and printed card numbers of the first and second deck cards, in that order.
inline constexpr quint32 kFirstSerial = 0x12345678;
inline constexpr quint32 kSecondSerial = 0x0BADCAFE;
inline const QString kFirstCard = QStringLiteral("00A1B2");
inline const QString kSecondCard = QStringLiteral("00C3D4");

// A card account service whose commit fails, as a server lost at the last moment.
class FailingCommitService : public CardAccountService {
public:
    using CardAccountService::CardAccountService;

protected:
    // Throws as a lost connection would, so any work done before commit meets a DbError at the
    // very last step.
    void commit(UnitOfWork&) override { throw DbError(QStringLiteral("连接已断开")); }
};

// The administrator logged in, two grades, one vehicle, and an emulated reader with two blank
// cards, the first on the reader (sectors 1 and 2, copies in 3 and 4).
class CardTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        if (IsSkipped()) return;
        // Member data goes in sectors 1 and 2, with copies in 3 and 4.
        sectors.section1 = 1;
        sectors.section2 = 2;
        sectors.section1Backup = 3;
        sectors.section2Backup = 4;
        EmulatedCardDeck deck;
        deck.cards.push_back(blankCard({kFirstSerial, kFirstCard}, layout, 1, 2));
        deck.cards.push_back(blankCard({kSecondSerial, kSecondCard}, layout, 1, 2));
        // Index 0 puts the first card on the reader.
        deck.onReader = 0;
        ASSERT_TRUE(deck.save(deckPath()));
        ASSERT_TRUE(reader.open());
        gold = grade(1, QStringLiteral("金卡"), "0.9", "0.95");
        silver = grade(2, QStringLiteral("银卡"), "1", "1");
        // The vehicle id and registration here are the ones newIssue refers to.
        db().execute(QStringLiteral("INSERT INTO cararchive (cararchiveid, carcode, clientname) "
                                    "VALUES ('CLDA1', '粤B12345', '张三')"));
    }
    QString deckPath() const { return dir.filePath(QStringLiteral("deck.json")); }
    void putOnReader(int card)
    {
        // Each helper reloads the deck from its file, so chip writes and earlier changes are kept.
        EmulatedCardDeck deck = *EmulatedCardDeck::load(deckPath());
        deck.onReader = card;
        ASSERT_TRUE(deck.save(deckPath()));
    }
    void tearAfter(int writes)
    {
        EmulatedCardDeck deck = *EmulatedCardDeck::load(deckPath());
        // Sets how many writes succeed before the card is torn away.
        deck.writesBeforeTear = writes;
        ASSERT_TRUE(deck.save(deckPath()));
    }
    std::vector<QByteArray> chipBlocks(int card = 0) const
    {
        return EmulatedCardDeck::load(deckPath())->cards[card].blocks;
    }

    // item and goods are discount texts that must parse as Money. Returns the id the service
    // assigned to the new grade.
    QString grade(int code, const QString& name, const char* item, const char* goods)
    {
        CardGrade g;
        g.code = code;
        g.name = name;
        g.itemDiscount = *Money::parse(QString::fromLatin1(item));
        g.goodsDiscount = *Money::parse(QString::fromLatin1(goods));
        grades().add(g);
        return g.id;
    }
    // A new service object is built on each call, over the same database and catalog.
    CardGradeService grades() { return CardGradeService(db(), *catalog); }
    CardAccountService accounts()
    {
        return CardAccountService(db(), *catalog, layout, QStringLiteral("hjxpq_rl"));
    }

    // The card on the reader, read as the card window reads it.
    CardImage readCard()
    {
        CardImage image;
        CardOperation read(reader, layout, sectors, {CardOperationCode::Read, {}, {}, true, false});
        // A single tryOnce is expected to finish the read. Any other outcome fails the test and
        // prints the tick's label.
        const CardTick tick = read.tryOnce(image);
        EXPECT_EQ(tick.outcome, CardTick::Outcome::Done) << tick.label.toStdString();
        return image;
    }
    CardIssue newIssue()
    {
        const CardImage card = readCard();
        CardIssue i;
        i.serial = card.serial;
        i.cardNumber = card.cardNumber;
        i.vehicleId = QStringLiteral("CLDA1");
        i.holderName = QStringLiteral("张三");
        i.registration = QStringLiteral("粤B12345");
        i.gradeId = gold;
        i.typeText = QStringLiteral("储值");
        i.openDate = QDate(2026, 12, 14);
        i.endDate = QDate(2027, 12, 31);
        i.hasEndDate = true;
        i.password = i.passwordAgain = QStringLiteral("123456");
        i.openingAmount = Money::fromInt(500);
        i.gift = Money::fromInt(50);
        i.deposit = 20;
        i.remark = QStringLiteral("开卡");
        return i;
    }
    IssuedCard issueFirstCard()
    {
        // If the issue fails, the test is marked failed and an empty IssuedCard is returned so the
        // caller can continue.
        std::optional<IssuedCard> issued = accounts().issue(newIssue(), chip);
        EXPECT_TRUE(issued);
        return issued.value_or(IssuedCard{});
    }
    QString money(const QString& sql, const QVariantList& params = {})
    {
        // Reads one SQL value as Money and formats it with two decimals, for comparing as text.
        return Money::fromSqlValue(db().scalar(sql, params)).toString(2);
    }
    int count(const QString& table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    QTemporaryDir dir;
    ChipLayout layout;
    SectorSettings sectors;
    // Members are built in declaration order, so dir, layout and sectors exist before the reader
    // and chip writer that use them. The deck file itself appears only when SetUp saves it.
    EmulatedCardReader reader{dir.filePath(QStringLiteral("deck.json"))};
    DirectChipWriter chip{reader, layout, sectors};
    QString gold;
    QString silver;
};

} // namespace cl::test
