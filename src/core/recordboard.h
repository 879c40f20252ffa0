#pragma once
// The record board: the club's numbered lists of short entries (the World
// Top Ten boards and the chat board), the entry record and the reader of a
// board reply. Entry texts travel as single words: the server separates an
// entry's fields by spaces.

#include <QList>
#include <QString>

#include <optional>

namespace talvern {

// One entry of a board.
struct TFynRecord {
    qint64 RID = 0; // never read from a reply
    qint64 GID = 0; // the board
    qint64 Score = 0;
    QString Nick = QStringLiteral("#"); // "#" marks an empty entry
    QString Country = QStringLiteral("#");
    QString City = QStringLiteral("#");
    QString R07 = QStringLiteral("#");  // sex, "M" or "W"
    QString R08 = QStringLiteral("#");  // program family version
    QString R09 = QStringLiteral("#");  // free field
    QString R10 = QStringLiteral("#*"); // free field
    qint64 Place = 0;

    bool isEmpty() const { return Nick == QLatin1String("#"); }
    bool operator==(const TFynRecord&) const = default;
};

namespace recordboard {

// The boards.
constexpr int OwnResults = 25;          // this program
constexpr int OtherPlatform = 125;      // the same game on another platform
constexpr int ClubResults = 325;        // club members' games
constexpr int Chat = 100;               // the chat's messages
constexpr int EntriesPerReply = 10;     // a reply holds at most this many
constexpr char FamilyVersion[] = "4.0"; // R08 of every entry we write

// Ten empty entries of a board, as a read starts from.
QList<TFynRecord> emptyEntries(int board);

// Reads a board reply (read board, read own entries) into `entries` (ten
// entries, see emptyEntries): up to ten records "$ ... *", each split at
// spaces into place, (not read), score, nick, country, city, sex, version,
// R09, R10. Fields missing from a short record keep their defaults. A number
// field that cannot be read stops the reading and gives false; the entries
// read before it stay in `entries`.
bool readBoardReply(const QString& reply, QList<TFynRecord>& entries);

// The Fyns the club granted for a member's club entry: its reply carries them
// in front of the place ("25$1$"); nullopt when the reply holds no award.
std::optional<qint64> awardOfEntry(const QString& reply);

// A text as it may travel in an entry: every character outside the allowed
// set of the text check (a space too) becomes "_".
QString entryWord(const QString& text);

// A travelled text as it is shown: "_" becomes a space.
QString shownText(const QString& word);

} // namespace recordboard
} // namespace talvern
