#pragma once
// The record board requests of the World Top Ten page (the score boards and
// the chat board), each one exchange on the run's ClubClient with its result
// handed to a callback bound to a receiver. Failures come back as values.
//
// Entry texts travel as single words. writeEntry and writeMemberEntry send
// R10 (the free text, e.g. a chat message) through recordboard::entryWord,
// so its spaces and other characters outside the allowed set become "_"; a
// lone "#" (no text) stays. The other texts go as given. A reply's texts are
// kept as they came: show R09 and R10 through recordboard::shownText.

#include "club/client/memberrequests.h"
#include "core/recordboard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace talvern::club {

using BoardEntries = QList<TFynRecord>;

// The board's best entries, best first (on the chat board the newest
// first). The value always holds ten entries, the missing ones empty
// ("#" nick); `ok` is false when the exchange failed or a number field could
// not be read (the entries read before it are kept).
void readBoard(const QUrl& page, int board, QObject* receiver, Done<BoardEntries> done);

// The entries of nick and city on the board, as readBoard.
void readOwnEntries(const QUrl& page, int board, const QString& nick, const QString& city,
                    QObject* receiver, Done<BoardEntries> done);

// How many entries the board has; 0 and not ok when unreadable.
void countEntries(const QUrl& page, int board, QObject* receiver, Done<qint64> done);

// Writes an entry on entry.GID with entry's Nick, City, Country, Score, R07
// (sex), R08 (the family version "4.0" when entry's is "#"), R09 and R10.
// The value is the entry's place, -1 and not ok on failure.
void writeEntry(const QUrl& page, const TFynRecord& entry, QObject* receiver, Done<qint64> done);

// The same for a club member's game (board 325): the server takes it only
// with the member's password and grants the award for its place itself,
// and says how much it granted.
struct MemberEntryAnswer {
    qint64 place = -1;
    qint64 award = -1; // -1: the reply named no award
};
void writeMemberEntry(const QUrl& page, const TFynRecord& entry, const QString& pw,
                      QObject* receiver, Done<MemberEntryAnswer> done);

} // namespace talvern::club
