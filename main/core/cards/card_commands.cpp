/*
 * Registers five member-card windows in the command catalogue, each under its title. Each factory
 * receives the environment and parent widget when its command opens. The card windows and the
 * top-up window capture the station by reference, so the station must outlive any use of these
 * factories.
 */
#include "main/core/cards/card_commands.h"

#include "main/core/cards/tfrm_cardgradeview.h"
#include "main/core/cards/tfrm_cardsave.h"
#include "main/core/cards/tfrm_clubcardview.h"
#include "main/core/cards/tfrm_lookcard.h"
#include "main/core/cards/tfrm_readcard_mf1.h"

using namespace Qt::StringLiterals;

namespace cl {

void registerCardCommands(CommandCatalogue& catalogue, CardStation& station)
{
    catalogue.provideWindow(u"会员卡信息"_s,
                            [&station](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_ClubCardView>(env.form, station, parent);
                            });
    catalogue.provideWindow(u"会员卡充值"_s,
                            [&station](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                // The top-up window gets a copy of the form context with its
                                // opening value cleared; the caller's context is left untouched.
                                FormContext topUp = env.form;
                                topUp.opening = {};
                                return topUpWindowForCardOnReader(topUp, station, parent);
                            });
    catalogue.provideWindow(u"会员卡信息查看"_s,
                            [&station](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_lookcard>(env.form, station, parent);
                            });
    // Clearing runs the card window alone: it asks, clears the chip and touches no account.
    catalogue.provideWindow(u"会员卡清卡"_s,
                            [&station](const CommandEnvironment& env, const Command&,
                                       QWidget* parent) -> std::unique_ptr<QDialog> {
                                clearCardOnReader(env.form, station, parent);
                                return nullptr;
                            });
    // The grade window is the only one here that does not use the card station.
    catalogue.provideWindow(u"会员卡等级设置"_s,
                            [](const CommandEnvironment& env, const Command&, QWidget* parent) {
                                return std::make_unique<Tfrm_CardGradeView>(env.form, parent);
                            });
}

} // namespace cl
