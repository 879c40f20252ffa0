/*
 * Holds every entry as its own compile-time constant in namespace w, referred to by name. Each
 * entry is a number plus four UTF-8 pointers, and wordText picks the language's pointer and
 * decodes it. The number is never read by wordText, so lookup depends only on the constant used,
 * not on its number or its place in the file.
 */
#pragma once
// The word table: every text the program shows, in English, Russian, German
// and French (in that order, indexed by the Language setting). Texts are kept
// exactly as shown, leading and trailing blanks included; an apostrophe is
// written as a backquote.

#include <QString>

#include <array>

namespace talvern {

// These values are the array indexes wordText uses, so each entry's four texts must follow this
// order. Adding a language means widening text and wordText's 0..3 check together.
enum Language { English = 0, Russian = 1, German = 2, French = 3 };

// A literal type, so every entry below is a constexpr object with no construction at start-up.
struct Word {
    int number; // position in the table; tells apart entries with equal English text
    std::array<const char*, 4> text; // UTF-8
};

// The text of an entry in a language; a language outside 0..3 reads as English.
QString wordText(const Word& word, int language);

namespace w {
// clang-format off
inline constexpr Word ReleaseDate{0, {"October 21, 2023", "21 октября 2023", "21. Oktober 2023", "21 octobre 2023"}};
// TitleUpper is a separate fixed text, not Talvern turned to capitals at run time; both keep the
// Latin spelling in German and French.
inline constexpr Word Talvern{3, {"Talvern", "Талверн", "Talvern", "Talvern"}};
inline constexpr Word TitleUpper{6, {"TALVERN", "ТАЛВЕРН", "TALVERN", "TALVERN"}};
inline constexpr Word Game{13, {"Game", "Игра", "Spiel", "Jeu"}};
inline constexpr Word SingleGameWithPc{14, {"Single game with PC", "Одиночная игра с компьютером", "Einzelspiel gegen den Computer", "Partie simple contre l`ordinateur"}};
inline constexpr Word TournamentWithPc{15, {"Tournament with PC", "Турнир с компьютером", "Turnier gegen den Computer", "Tournoi contre l`ordinateur"}};
inline constexpr Word SingleNetworkGame{16, {"Single network game", "Одиночная сетевая игра", "Einzelspiel im Netzwerk", "Partie simple en réseau"}};
inline constexpr Word NetworkTournament{17, {"Network tournament", "Сетевой турнир", "Netzwerkturnier", "Tournoi en réseau"}};
inline constexpr Word ToSurrender{18, {"To surrender", "Сдаться", "Aufgeben", "Céder"}};
inline constexpr Word ToAgreeOnDraw{19, {"To agree on a drawn game", "Согласиться на ничью", "Einverständnis über Unentschiedenheit", "Accepter pour la partie nulle"}};
inline constexpr Word ToOfferDraw{20, {"To offer a drawn game", "Предложить ничью", "Unentschiedenheit anzubieten", "Proposer la partie nulle"}};
inline constexpr Word DrawnGame{21, {"Drawn game", "Ничья", "Unentschiedenheit", "Partie nulle"}};
inline constexpr Word Save{22, {"Save", "Сохранить", "Speichern", "Enregistrer"}};
inline constexpr Word Load{23, {"Load", "Загрузить", "Laden", "Charger"}};
inline constexpr Word SaveHistory{24, {"Save a history", "Сохранить историю", "Verlauf speichern", "Enregistrer l`historique"}};
inline constexpr Word Setup{25, {"Setup", "Настройки", "Setup", "Setup"}};
inline constexpr Word ExitToMenu{26, {"Exit to menu", "Выход в меню", "Zurück ins Menü", "La sortie dans le menu"}};
inline constexpr Word ToMenu{27, {"To menu", "В меню", "Ins Menü", "Dans le menu"}};
inline constexpr Word Exit{28, {"Exit", "Выход", "Exit", "La sortie"}};
inline constexpr Word Club{29, {"Club", "Клуб", "Klub", "Club"}};
inline constexpr Word Champions{30, {"Champions", "Чемпионы", "Champions", "Champions"}};
inline constexpr Word HistoryOfNetworkGames{31, {"History of network games", "Сетевые игры", "Verlauf der Netzwerkspiele", "Historique des parties en réseau"}};
inline constexpr Word Score{36, {"Score", "Счёт", "Endstand", "Compte"}};
inline constexpr Word Help{37, {"Help", "Помощь", "Hilfe", "Aide"}};
inline constexpr Word About{39, {"About", "О программе", "Über das Programm", "À propos"}};
// On keeps a blank on each side so it can sit between two other texts without adding spaces;
// trimming it would run the words together.
inline constexpr Word On{44, {" on ", " на ", " auf ", " sur "}};
inline constexpr Word Download{45, {"Download", "Скачать", "Herunterladen", "Télécharger"}};
inline constexpr Word TopTenUnavailable{46, {"World Top Ten Tournament is temporarily unavailable!", "Турнир «Мировая десятка» временно недоступен!", "Das Turnier „Welt-Top-Ten“ ist vorübergehend nicht verfügbar!", "Le tournoi du Top Ten mondial est temporairement indisponible!"}};
inline constexpr Word ChatUnavailable{47, {"Chat is temporarily unavailable!", "Чат временно недоступен!", "Der Chat ist vorübergehend nicht verfügbar!", "Le chat est temporairement indisponible!"}};
// ApkUnavailable begins in lower case mid-sentence, so it reads only after a preceding text;
// GooglePlayUnavailable starts with the name itself.
inline constexpr Word ApkUnavailable{48, {"in Apk are temporarily unavailable!", "в Apk временно недоступна!", "als Apk ist vorübergehend nicht verfügbar!", "en Apk est temporairement indisponible!"}};
inline constexpr Word GooglePlayUnavailable{49, {"Google Play are temporarily unavailable!", "Google Play временно недоступна!", "Google Play ist vorübergehend nicht verfügbar!", "Google Play est temporairement indisponible!"}};
// CantFind and FileIncorrect end with a blank, so a name appended directly reads right, e.g.
// CantFind then "x.rcc" shows "Can`t find x.rcc".
inline constexpr Word CantFind{103, {"Can`t find ", "Не могу найти ", "Kann nicht finden ", "Ne peux pas trouver "}};
inline constexpr Word FileIncorrect{104, {"The file is incorrect or is absent: ", "Неверен или отсутствует файл ", "Ist falsch oder es fehlt die Datei ", "Est incorrecte ou manque le fichier "}};
inline constexpr Word TheMessage{105, {"The message", "Сообщение", "Die Mitteilung", "Le message"}};
inline constexpr Word ToLeaveGame{113, {"To leave game?", "Покинуть игру?", "Das Spiel verlassen?", "Quitter la partie?"}};
inline constexpr Word PartyLost{115, {"The party will be considered lost!", "Партия будет засчитана как проигранная!", "Die Partie wird als verloren gewertet!", "La partie sera considérée comme perdue!"}};
inline constexpr Word ScoreLost{116, {"The score will be lost!", "Счёт будет потерян!", "Der Spielstand geht verloren!", "Le score sera perdu!"}};
inline constexpr Word Yes{117, {"Yes", "Да", "Ja", "Oui"}};
inline constexpr Word No{118, {"No", "Нет", "Nein", "Non"}};
// Numbers jump here (118 to 233). They serve only as identities, so a gap changes no lookup.
inline constexpr Word Statistics{233, {"Statistics", "Статистика", "Statistik", "Statistiques"}};
inline constexpr Word ThereIsRatingGame{273, {"There is a game on the rating!", "Идёт игра на рейтинг!", "Ein Spiel um die Wertung läuft!", "Une partie pour le classement est en cours!"}};
// NotLoggedIn and LoggedIn differ only by the negation in each language, so they are told apart by
// name (numbers 274 and 275).
inline constexpr Word NotLoggedIn{274, {"You are not logged in to your account!", "Вы не вошли в свой аккаунт!", "Sie sind nicht in Ihrem Konto angemeldet!", "Vous n`êtes pas connecté à votre compte!"}};
inline constexpr Word LoggedIn{275, {"You are logged in to your account!", "Вы вошли в свой аккаунт!", "Sie sind in Ihrem Konto angemeldet!", "Vous êtes connecté à votre compte!"}};
// clang-format on
} // namespace w

// Texts of the program that the numbered table does not hold.
namespace w {
// clang-format off
inline constexpr Word Dedication{-1, {"Dedication", "Посвящение", "Widmung", "Dédicace"}};
// clang-format on
} // namespace w

} // namespace talvern
