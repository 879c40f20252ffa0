/*
 * Declares constant Word entries in talvern::dw. Each entry pairs a table number with four texts,
 * always in the same order: English, Russian, German, French. The numbers run with gaps: 33–34,
 * 50–60, 81, 106–125 and 247–248. Because the constants are inline constexpr, any number of source
 * files can include this header without their definitions clashing.
 */
#pragma once
// Word-table entries of the small dialogs that the main table does not hold
// yet, with their table numbers. They move into core/words.h, under the same
// names in talvern::w, once that table is complete.

#include "core/words.h"

namespace talvern::dw {
// clang-format off
inline constexpr Word History{33, {"History", "История", "Verlauf", "Historique"}};
// It begins in lower case in every language, so it reads as the continuation of the History text.
inline constexpr Word OfNetworkGames{34, {"of network games", "сетевых игр", "der Netzwerkspiele", "des parties en réseau"}};
// Every text ends in a blank, so a player's name appended straight after it stays apart from the
// words.
inline constexpr Word InformationAboutPlayer{50, {"Information about the player ", "Информация об игроке ", "Informationen über den Spieler ", "Informations sur le joueur "}};
// Numbers 51 to 55 label five overall figures, and 56 to 60 label the same five figures for a
// cycle. Each text ends in a colon so that a value can follow it on the same row.
inline constexpr Word InTotalRounds{51, {"In total rounds:", "Всего конов:", "Kreise, Insgesamt:", "Au Total des cercles:"}};
inline constexpr Word InTotalPrizes{52, {"In total of prizes:", "Всего выигрышей:", "Siege, Insgesamt: ", "Au Total des gains:"}};
inline constexpr Word InTotalPenalties{53, {"In total of penalties:", "Всего проигрышей:", "Verluste, Insgesamt:", "Au Total des pertes:"}};
inline constexpr Word InTotalDrawnGames{54, {"In total of drawn games:", "Всего ничьих:", "Unentschieden, insgesamt:", "Au total des parties nulles:"}};
inline constexpr Word GeneralScore{55, {"General score:", "Общий счёт:", "Gesamtpunktzahl:", "Score général:"}};
inline constexpr Word RoundsInCycle{56, {"Rounds in a cycle:", "Конов в цикле:", "Kreise im Zyclus:", "Cercles dans le cycle:"}};
inline constexpr Word PrizesInCycle{57, {"Prizes in a cycle:", "Выигрышей в цикле:", "Siege im Zyklus:", "Gains dans le cycle:"}};
inline constexpr Word PenaltiesInCycle{58, {"Penalties in a cycle:", "Проигрышей в цикле:", "Verluste im Zyklus:", "Pertes dans le cycle:"}};
inline constexpr Word DrawnGamesInCycle{59, {"Drawn games in a cycle:", "Ничьих в цикле:", "Unentschieden im Zyklus:", "Parties nulles dans le cycle:"}};
inline constexpr Word ScoreInCycle{60, {"Score in a cycle:", "Счёт в цикле:", "Punkte im Zyklus:", "Score dans le cycle:"}};
inline constexpr Word OfficialSite{81, {"Official site:", "Официальный сайт:", "Offizielle Website:", "Site officiel:"}};
// Numbers 106 to 108 are the three result headlines, and each ends in an exclamation mark.
inline constexpr Word YouHaveWon{106, {"You have won!", "Вы выиграли!", "Sie haben gewonnen!", "Vous avez gagné!"}};
inline constexpr Word YouHaveLost{107, {"You have lost!", "Вы проиграли!", "Sie haben verloren!", "Vous avez perdu!"}};
inline constexpr Word DrawnGameExclaimed{108, {"Drawn game!", "Ничья!", "Unentschieden!", "Partie nulle!"}};
// Entries 109 and 110 write Top10 in Latin letters in all four languages, the Russian included.
inline constexpr Word GotInTop10{109, {"You have got in Top10!", "Вы попали в Top10!", "Sie sind in die Top10 gekommen!", "Vous êtes entré dans le Top10!"}};
inline constexpr Word NotGotInTop10{110, {"You have not got in Top10!", "Вы не попали в Top10!", "Sie haben es nicht in die Top10 geschafft!", "Vous n`êtes pas entré dans le Top10!"}};
// The English and French texts are the same word, yet each language still keeps its own slot.
inline constexpr Word Place{111, {"Place", "Место", "Platz", "Place"}};
inline constexpr Word OurRegrets{112, {"Our regrets...", "Сожалеем...", "Wir bedauern...", "Nos regrets..."}};
// Number 113 is left out between 112 and 114, just as 115 to 118 are left out before 119.
inline constexpr Word ToLeaveInMenu{114, {"To leave in the menu?", "Выйти в меню?", "Zurück ins Menü?", "Retourner au menu?"}};
inline constexpr Word ThreeIdenticalCourses{119, {"Three identical courses!", "Три одинаковых хода!", "Drei identische Gänge!", "Trois marches identiques!"}};
inline constexpr Word WishToSurrender{120, {"You wish to surrender?", "Вы хотите сдаться?", "Wollen Sie aufgeben?", "Voulez-vous abandonner?"}};
inline constexpr Word WishToOfferDraw{121, {"You wish to offer a drawn game?", "Вы хотите предложить ничью?", "Wollen Sie ein Unentschieden anbieten?", "Voulez-vous proposer la partie nulle?"}};
inline constexpr Word AgreeDraw{122, {"You agree a drawn game?", "Вы согласны на ничью?", "Sind Sie mit einem Unentschieden einverstanden?", "Acceptez-vous la partie nulle?"}};
// Numbers 123 to 125 report the opponent's answer, and each is a full sentence with its own
// closing mark.
inline constexpr Word OpponentSurrendered{123, {"Your opponent has surrendered!", "Ваш соперник сдался!", "Ihr Gegner hat aufgegeben!", "Votre adversaire a abandonné!"}};
inline constexpr Word OpponentAgreedDraw{124, {"Your opponent has agreed on a drawn game.", "Ваш соперник согласился на ничью.", "Ihr Gegner hat dem Unentschieden zugestimmt.", "Votre adversaire a accepté la partie nulle."}};
inline constexpr Word OpponentDisagreedDraw{125, {"Your opponent has disagreed on a drawn game.", "Ваш соперник отказался от ничьей.", "Ihr Gegner hat das Unentschieden abgelehnt.", "Votre adversaire a refusé la partie nulle."}};
// The two time notices take numbers 247 and 248, far past the 119–125 block of the other messages.
inline constexpr Word YourTimeIsUp{247, {"Your time is up!", "Ваше время истекло!", "Ihre Zeit ist abgelaufen!", "Votre temps est écoulé!"}};
inline constexpr Word OpponentTimeExpired{248, {"Your opponentёs time has expired!", "Время Вашего противника истекло!", "Die Zeit deines Gegners ist abgelaufen!", "Le temps de votre adversaire a expiré!"}};
// clang-format on
} // namespace talvern::dw
