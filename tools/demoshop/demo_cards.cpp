/*
 * Runs the demo shop's member cards through the card account service, on emulated chips kept in a
 * deck file. The constructor settles where the deck lives, makes sure a deck file exists, opens an
 * emulated reader on that file and builds the one chip writer every operation uses. Before each
 * operation reaches the service, the deck file is rewritten so the right card lies on the reader:
 * layBlankCard adds a new blank card, and someAccount lays an existing account's card.
 * makeGradesAndFirstCards has to run first, because issue and change draw grades from the ids it
 * collects.
 */
#include "tools/demoshop/demo_cards.h"

#include "common/cl_ini.h"
#include "common/program_clock.h"
#include "main/core/cards/blank_card.h"
#include "main/core/cards/card_account_service.h"
#include "main/core/cards/card_grade_service.h"
#include "main/core/cards/chip_writer.h"
#include "main/core/devices/emulated_card_reader.h"
#include "main/core/services/refusal.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cl::demo {

DemoCards::DemoCards(Database& db, SchemaCatalog& catalog, DemoNames& names, DemoCardSetup setup)
    : db_(db)
    , catalog_(catalog)
    , names_(names)
    , cipherKey_(std::move(setup.cipherKey))
{
    // The check comes before any folder or file is touched, so a refused setup leaves nothing
    // behind.
    if (cipherKey_.isEmpty()) throw std::invalid_argument("the member cards need the cipher key of cl.ini");
    const QString& deckPath = setup.deckPath;
    // With no path given, the deck goes in a temporary folder owned by this object; ownFolder_ is
    // declared before reader_ and chip_, so both of those are destroyed before the folder is
    // removed.
    if (deckPath.isEmpty()) {
        ownFolder_ = std::make_unique<QTemporaryDir>();
        deckPath_ = ownFolder_->filePath(u"cards.json"_s);
    } else {
        deckPath_ = deckPath;
        // Creates the parent folder so that the save below can write the deck there.
        QDir().mkpath(QFileInfo(deckPath_).absolutePath());
    }
    // An existing deck is kept along with its cards; an empty deck is written only when loading
    // fails.
    if (!EmulatedCardDeck::load(deckPath_)) EmulatedCardDeck().save(deckPath_);
    // The sectors the shipped settings name.
    sectors_.section1 = 1;
    sectors_.section2 = 2;
    sectors_.section1Backup = 3;
    sectors_.section2Backup = 4;
    // The reader opens the same file that layBlankCard and someAccount rewrite.
    reader_ = std::make_unique<EmulatedCardReader>(deckPath_);
    reader_->open();
    // The chip writer is handed reader_, layout_ and sectors_, which is why the sectors are set
    // first.
    chip_ = std::make_unique<DirectChipWriter>(*reader_, layout_, sectors_);
}

DemoCards::~DemoCards() = default;

int DemoCards::makeGradesAndFirstCards()
{
    const struct {
        int code;
        QString name;
        const char* item;
        const char* goods;
    } grades[] = {{1, u"普通会员"_s, "1", "0.98"},
                  {2, u"银卡会员"_s, "0.95", "0.95"},
                  {3, u"金卡会员"_s, "0.9", "0.9"}};
    CardGradeService service(db_, catalog_);
    for (const auto& g : grades) {
        CardGrade grade;
        grade.code = g.code;
        grade.name = g.name;
        // The literal discount texts are dereferenced without a check, so each of them must parse.
        grade.itemDiscount = *Money::parse(QString::fromLatin1(g.item));
        grade.goodsDiscount = *Money::parse(QString::fromLatin1(g.goods));
        service.add(grade);
        // grades_ gets the id that grade carries after add; issue and change pick grades from this
        // list.
        grades_ << grade.id;
    }
    // About one vehicle in four comes with a card.
    const int vehicles = db_.scalar(u"SELECT COUNT(*) FROM cararchive"_s).toInt();
    int issued = 0;
    // For example, 10 vehicles give 2 attempts, and 3 vehicles still give 1 through qMax. Failed
    // attempts are not counted, so the result can be smaller than the number of attempts.
    for (int i = 0; i < qMax(1, vehicles / 4); ++i)
        issued += issue() ? 1 : 0;
    return issued;
}

BlankCardSpec DemoCards::layBlankCard()
{
    // The card's number comes from the deck's size. With 4 cards already in the deck, number is 5,
    // the serial is 0x5A000005 and the card number is "D00005" (six hex digits, upper case). The
    // tenth card gets "D0000A".
    EmulatedCardDeck deck = *EmulatedCardDeck::load(deckPath_);
    const int number = int(deck.cards.size()) + 1;
    BlankCardSpec spec;
    spec.serial = 0x5A000000u + quint32(number);
    spec.cardNumber = u"%1"_s.arg(qlonglong(0xD00000 + number), 6, 16, QChar(u'0')).toUpper();
    deck.cards.push_back(blankCard(spec, layout_, sectors_.section1, sectors_.section2));
    // The new card is the last entry in the deck and is put on the reader, so the service's next
    // chip write goes to it.
    deck.onReader = int(deck.cards.size()) - 1;
    deck.save(deckPath_);
    return spec;
}

bool DemoCards::issue()
{
    // A vehicle without a live card.
    QSqlQuery free =
        db_.exec(u"SELECT a.cararchiveid, a.clientname, a.carcode FROM cararchive a "
                 u"WHERE NOT EXISTS (SELECT 1 FROM ClubCard c WHERE c.cararchiveid = a.cararchiveid "
                 u"AND c.State <> 2) ORDER BY a.carcode"_s);
    // carcode ordering keeps the list, and therefore the random choice, the same for the same
    // seed.
    QList<QStringList> vehicles;
    while (free.next())
        vehicles << QStringList{free.value(0).toString(), free.value(1).toString(), free.value(2).toString()};
    // This returns before a blank card is laid, so nothing is added to the deck when there is
    // nothing to issue.
    if (vehicles.isEmpty() || grades_.isEmpty()) return false;
    const QStringList vehicle = vehicles.at(names_.between(0, int(vehicles.size()) - 1));

    const BlankCardSpec spec = layBlankCard();

    CardIssue issue;
    issue.serial = spec.serial;
    issue.cardNumber = spec.cardNumber;
    issue.vehicleId = vehicle.at(0);
    issue.holderName = vehicle.at(1);
    issue.registration = vehicle.at(2);
    issue.gradeId = names_.pick(grades_);
    issue.typeText = u"储值"_s;
    issue.openDate = ProgramClock::today();
    issue.endDate = issue.openDate.addYears(2);
    // One card in three gets an end date, two years after opening.
    issue.hasEndDate = names_.between(0, 2) == 0;
    issue.password = issue.passwordAgain =
        u"%1"_s.arg(qlonglong(names_.between(0, 999999)), 6, 10, QChar(u'0'));
    // The opening amount runs from 200 to 2000 in steps of 100. From 1000 upward it earns a gift
    // of 100, and below that there is no gift. The deposit is 0 or 20.
    issue.openingAmount = Money::fromInt(names_.between(2, 20) * 100);
    issue.gift = Money::fromInt(issue.openingAmount.units() >= Money::fromInt(1000).units() ? 100 : 0);
    issue.deposit = names_.between(0, 1) * 20;
    issue.way = names_.between(0, 3) == 0 ? SettlementWay::BankCard : SettlementWay::Cash;
    try {
        return CardAccountService(db_, catalog_, layout_, cipherKey_).issue(issue, *chip_).has_value();
    } catch (const Refusal&) {
        return false; // the holder's name is too long for the chip: no card for this vehicle
    }
}

// Account and serial are read into parallel lists ordered by account. The chosen card's serial is
// converted with toUInt and looked up in the deck, and that card becomes the one on the reader.
QString DemoCards::someAccount(const QString& states)
{
    // `states` is one of this file's fixed lists.
    QSqlQuery live = db_.exec(u"SELECT Account, OriginalCardID FROM ClubCard WHERE State IN ("_s + states +
                              u") ORDER BY Account"_s);
    QStringList accounts, serials;
    while (live.next()) {
        accounts << live.value(0).toString();
        serials << live.value(1).toString();
    }
    if (accounts.isEmpty()) return {};
    const int chosen = names_.between(0, int(accounts.size()) - 1);
    EmulatedCardDeck deck = *EmulatedCardDeck::load(deckPath_);
    deck.onReader = deck.indexOf(serials.at(chosen).toUInt());
    deck.save(deckPath_);
    return accounts.at(chosen);
}

bool DemoCards::topUp()
{
    const QString account = someAccount(u"0"_s);
    if (account.isEmpty()) return false;
    CardAccountService service(db_, catalog_, layout_, cipherKey_);
    // The payment runs from 100 to 1000 in hundreds; a payment of 500 or more adds 50, so 600 paid
    // gives 50.
    const Money paid = Money::fromInt(names_.between(1, 10) * 100);
    const Money given = paid >= Money::fromInt(500) ? Money::fromInt(50) : Money();
    return service.topUp(account, paid, given, SettlementWay::Cash, *chip_).has_value();
}

bool DemoCards::change()
{
    const QString account = someAccount(u"0, 3"_s);
    if (account.isEmpty()) return false;
    CardAccountService service(db_, catalog_, layout_, cipherKey_);
    const CardAccount a = *service.load(account);
    CardChange change;
    // Each of the five draws is equally likely. Case 3 falls through to default, which passes
    // whether the account is currently not usable. The account loaded above is read only in that
    // default branch.
    switch (names_.between(0, 4)) {
    case 4:
        // A lost or broken card: the account moves to a new one.
        layBlankCard();
        // The freshly laid blank card now lies on the reader, so replaceCard gets the new card
        // rather than the account's old one.
        return service.replaceCard(account, *chip_);
    case 0:
        change = CardChange::grade(names_.pick(grades_));
        break;
    case 1:
        change =
            CardChange::newPassword(u"%1"_s.arg(qlonglong(names_.between(0, 999999)), 6, 10, QChar(u'0')));
        break;
    case 2:
        change = CardChange::validity(ProgramClock::today().addYears(1), true);
        break;
    default:
        change = CardChange::state(a.state != CardState::Usable);
        break;
    }
    return service.change(account, change, chip_.get());
}

bool DemoCards::close()
{
    // Both usable accounts (state 0) and disabled ones (state 3) can be closed.
    const QString account = someAccount(u"0, 3"_s);
    if (account.isEmpty()) return false;
    return CardAccountService(db_, catalog_, layout_, cipherKey_)
        .change(account, CardChange::close(), chip_.get());
}

} // namespace cl::demo
