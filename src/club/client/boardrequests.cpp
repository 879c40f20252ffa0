/*
 * Turns each board request into one exchange on the run's ClubClient and reads its reply into a
 * Result for the caller's callback. The two list reads share sendList, which sets the list read
 * time-out and starts from ten empty entries, so a failed reply still hands back a full list. The
 * two entry writes build their values with entryValues in the catalog's order and read the entry's
 * place after the last dollar sign of the reply. readOwnEntries with no nickname answers with no
 * request at all, through a queued call.
 */
#include "boardrequests.h"

#include "clubclient.h"

#include "core/wire.h"

namespace talvern::club {

using clubrequests::Request;

namespace {

// Read board and read own entries: both set the list read time-out and read
// their reply alike.
void sendList(const QUrl& page, Request request, int board, const QStringList& values,
              QObject* receiver, Done<BoardEntries> done) {
    ClubClient& client = ClubClient::instance();
    // The time-out stays set for the rest of the run, so from here on every later request that is
    // not a member write gets it too.
    client.setListReadTimeout();
    client.send(page, request, values, receiver, [done, board](const ClubReply& r) {
        // Starts as ten empty entries and not ok, so a failed exchange still hands back a full
        // list; only a reply readBoardReply can read makes it ok.
        Result<BoardEntries> out{recordboard::emptyEntries(board), false};
        if (r.ok)
            out.ok = recordboard::readBoardReply(r.text, out.value);
        done(out);
    });
}

// A lone "#" means no text and goes as it is; any other text goes through entryWord, so a space
// becomes "_".
QString freeText(const QString& text) {
    return text == QLatin1String("#") ? text : recordboard::entryWord(text);
}

// "#" in R08 means no version given, and the family version is sent in its place.
QString version(const TFynRecord& e) {
    return e.R08 == QLatin1String("#") ? QString::fromLatin1(recordboard::FamilyVersion) : e.R08;
}

// Values in the catalog's order; the password after the nickname when given.
QStringList entryValues(const TFynRecord& e, const QString* pw) {
    // Only City and the free text are made single words; Nick, Country, R07 and R09 go as given.
    QStringList v{QString::number(e.GID), e.Nick};
    if (pw)
        v << *pw;
    return v + QStringList{recordboard::entryWord(e.City),
                           e.Country,
                           QString::number(e.Score),
                           e.R07,
                           version(e),
                           e.R09,
                           freeText(e.R10)};
}

void sendEntry(const QUrl& page, Request request, const QStringList& values, QObject* receiver,
               Done<qint64> done) {
    ClubClient::instance().send(page, request, values, receiver, [done](const ClubReply& r) {
        // A failed exchange gives -1, and any place below 0 makes ok false.
        const qint64 place = r.ok ? wire::numberAfterLastDollar(r.text) : -1;
        done(Result<qint64>{place, place >= 0});
    });
}

} // namespace

void readBoard(const QUrl& page, int board, QObject* receiver, Done<BoardEntries> done) {
    sendList(page, Request::ReadBoard, board, {QString::number(board)}, receiver, std::move(done));
}

void readOwnEntries(const QUrl& page, int board, const QString& nick, const QString& city,
                    QObject* receiver, Done<BoardEntries> done) {
    if (nick.isEmpty()) {
        // Nobody to ask for (no member logged in): no entries, and no request.
        QMetaObject::invokeMethod(
            receiver,
            [done, board] {
                // ok is true here: no nickname means an empty list is the answer, not a failure.
                // The queued call makes the callback run later from the event loop, never inside
                // readOwnEntries, just as after a real request.
                done({recordboard::emptyEntries(board), true});
            },
            Qt::QueuedConnection);
        return;
    }
    // A city travels as it was written on the board: "_" for a space.
    sendList(page, Request::ReadOwnEntries, board,
             {QString::number(board), nick, recordboard::entryWord(city)}, receiver,
             std::move(done));
}

void countEntries(const QUrl& page, int board, QObject* receiver, Done<qint64> done) {
    ClubClient::instance().send(page, Request::CountEntries, {QString::number(board)}, receiver,
                                [done](const ClubReply& r) {
                                    const qint64 n =
                                        r.ok ? wire::numberAfterLastDollar(r.text) : -1;
                                    // Unlike the writes, an unreadable count is handed on as 0
                                    // rather than -1, with ok false.
                                    done(Result<qint64>{n >= 0 ? n : 0, n >= 0});
                                });
}

void writeEntry(const QUrl& page, const TFynRecord& entry, QObject* receiver, Done<qint64> done) {
    sendEntry(page, Request::WriteEntry, entryValues(entry, nullptr), receiver, std::move(done));
}

void writeMemberEntry(const QUrl& page, const TFynRecord& entry, const QString& pw,
                      QObject* receiver, Done<MemberEntryAnswer> done) {
    ClubClient::instance().send(page, Request::WriteMemberEntry, entryValues(entry, &pw), receiver,
                                [done](const ClubReply& r) {
                                    MemberEntryAnswer a;
                                    if (r.ok) {
                                        a.place = wire::numberAfterLastDollar(r.text);
                                        // An award the reply does not name stays -1; only the
                                        // place decides ok, so a written entry with no award named
                                        // still succeeds.
                                        a.award = recordboard::awardOfEntry(r.text).value_or(-1);
                                    }
                                    done(Result<MemberEntryAnswer>{a, a.place >= 0});
                                });
}

} // namespace talvern::club
