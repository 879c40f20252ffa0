/*
 * Checks the table of interface words. It covers the table's size and order, the four texts each
 * entry carries, and which entries may keep leading or trailing blanks. It also checks exact
 * spellings of sample entries and the fallback for a language index outside the table. Entries are
 * read both by number through wordAt and through the named constants in w.
 */
#include "core/words.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace talvern;

namespace {

TEST(WordTable, EveryEntryInOrderWithFourTexts) {
    // Entry numbers match their index from 0 to 354, and wordAt throws std::out_of_range just
    // outside either end of that range.
    ASSERT_EQ(allWords().size(), 355u);
    for (int i = 0; i < kWordCount; ++i) {
        const Word& word = wordAt(i);
        EXPECT_EQ(word.number, i);
        for (int language = 0; language < 4; ++language)
            EXPECT_FALSE(wordText(word, language).isEmpty()) << i << " " << language;
    }
    EXPECT_THROW(wordAt(-1), std::out_of_range);
    EXPECT_THROW(wordAt(355), std::out_of_range);
}

TEST(WordTable, OnlyTheJoinedEntriesCarryOuterBlanks) {
    // Only these seven entry numbers may keep leading or trailing blanks, as " auf " does; every
    // text in every language must also be free of straight apostrophes.
    const QSet<int> joined = {44, 50, 52, 103, 104, 168, 290};
    for (const Word* word : allWords()) {
        for (int language = 0; language < 4; ++language) {
            const QString text = wordText(*word, language);
            const bool blanks = text != text.trimmed();
            if (blanks) {
                EXPECT_TRUE(joined.contains(word->number)) << word->number << " " << language;
            }
            EXPECT_FALSE(text.contains('\'')) << "apostrophe in " << word->number;
        }
    }
    EXPECT_EQ(wordText(w::On, German), " auf ");
    EXPECT_EQ(wordText(w::Depth, French), "La profondeur: ");
    EXPECT_EQ(wordText(w::FileIncorrect, English), "The file is incorrect or is absent: ");
    EXPECT_EQ(wordText(w::InTotalPrizes, German), "Siege, Insgesamt: ");
}

// Entries given in all four languages stand exactly as given, odd spellings included.
TEST(WordTable, FourLanguageEntriesExactly) {
    // Each case binds a table entry by reference and lists its texts in language index order 0 to
    // 3, English first; the expected texts are UTF-8 literals.
    const struct {
        const Word& word;
        const char* texts[4];
    } cases[] = {
        {w::Game, {"Game", "Игра", "Spiel", "Jeu"}},
        {w::ToAgreeOnDraw,
         {"To agree on a drawn game", "Согласиться на ничью",
          "Einverständnis über Unentschiedenheit", "Accepter pour la partie nulle"}},
        {w::Setup, {"Setup", "Настройки", "Setup", "Setup"}},
        {w::Freey, {"Freey", "Свободно", "Frei", "Librement"}},
        {w::RoundsInCycle,
         {"Rounds in a cycle:", "Конов в цикле:", "Kreise im Zyclus:", "Cercles dans le cycle:"}},
        {w::AndOnceMoreToCheck,
         {"And still time for check...", "И ещё раз для проверки...",
          "Und noch einmal für die Prufung...", "Et encore une fois pour le contrôle..."}},
        {w::WaitingForContender,
         {"Expectation of connection of the contender...", "Ожидание подключения соперника...",
          "Die Erwartung des Anschließens der Gegners..",
          "L`attente de la connexion de l`adversaire..."}},
        {w::Board2DSansshit, {"2D Sansshit", "2D Самшит", "2D Sansshit", "2D Sanshit"}},
        {w::Board3DNutsAndBolts,
         {"3D Nuts & Bolts", "3D Сделай сам", "3D Muttern und Schrauben",
          "3D Les écroux et les boulons"}},
        {w::ThemeDarkBlueGreen, {"Dark blue - green", "Сине-зелёная", "Blau-grün", "Glauque"}},
        {w::ToEnabled, {"To enabled", "Включить", "Ein", "Insérer"}},
        {w::LanguageEnglish, {"English", "Английский", "Englische", "Anglais"}},
        {w::OpponentTimeExpired,
         {"Your opponentёs time has expired!", "Время Вашего противника истекло!",
          "Die Zeit deines Gegners ist abgelaufen!", "Le temps de votre adversaire a expiré!"}},
        {w::ClubOrvantGames,
         {"CLUB \"ORVANT GAMES\"", "КЛУБ \"ОРВАНТ ИГР\"", "CLUB \"ORVANT GAMES\"",
          "CLUB \"JEUX DE L`ORVANT\""}},
        {w::Fyns, {"Fyns", "Фюнов", "Fyns", "Fyns"}},
    };
    for (const auto& c : cases)
        for (int language = 0; language < 4; ++language)
            EXPECT_EQ(wordText(c.word, language), QString::fromUtf8(c.texts[language]))
                << c.word.number << " " << language;
}

TEST(WordTable, EqualEnglishTextsAreSeparateEntries) {
    // Entries 129 and 131 share an English text yet remain distinct entries with their own
    // numbers.
    EXPECT_EQ(w::Board2DGreenMarble.number, 129);
    EXPECT_EQ(w::Board2DGreenMarble2.number, 131);
    EXPECT_EQ(wordText(w::Board2DGreenMarble, English), wordText(w::Board2DGreenMarble2, English));
    EXPECT_EQ(wordText(w::MyTournamentAccount, English), wordText(w::MyAccount, English));
    EXPECT_NE(w::MyTournamentAccount.number, w::MyAccount.number);
}

TEST(WordTable, BoardNamesFollowTheBoardOrder) {
    // Board names run from 129 in board order, so the board at index 8 reads entry 137 and
    // Board3DAfrica sits at 153.
    EXPECT_EQ(w::Board2DGreenMarble.number, 129);
    EXPECT_EQ(w::Board3DAfrica.number, 129 + 24);
    EXPECT_EQ(wordText(wordAt(129 + 8), English), "3D The Dark blue marble");
}

TEST(WordTable, LanguageOutsideTheTableReadsAsEnglish) {
    // Languages 4 and -1 both fall outside 0 to 3 and read as English.
    EXPECT_EQ(wordText(w::Game, 4), "Game");
    EXPECT_EQ(wordText(w::Game, -1), "Game");
}

} // namespace
