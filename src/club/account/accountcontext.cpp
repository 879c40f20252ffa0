/*
 * Carries out the account window's request sequences against the club page and stores each answer
 * in the context's public fields or in the ClubAccount's member and statistics. Every request is
 * wrapped by track, which raises the busy count before the request goes out and, when the reply
 * comes, runs the follow-up, emits changed and lowers the count. afterAll joins branches that run
 * side by side, so the caller's done runs once the last branch reports. A request that needs an
 * earlier answer, such as the place looked up from the rating or the chairman named by the top
 * ten, is sent from inside that answer's reply.
 */
#include "accountcontext.h"

#include "avatars.h"

#include "club/client/memberrequests.h"
#include "club/client/userfile.h"

#include <QDate>

#include <memory>

namespace talvern::account {

// Every copy of the returned function shares one counter, so with n = 2 the first call leaves 1
// and the second reaches 0 and runs done; calls past n go below zero and never run done again, and
// a null done is skipped.
std::function<void()> afterAll(int n, std::function<void()> done) {
    auto left = std::make_shared<int>(n);
    return [left, done] {
        if (--*left == 0 && done)
            done();
    };
}

AccountContext::AccountContext(ClubAccount& account, const QUrl& accountPage, QString programFolder,
                               QObject* parent)
    : QObject(parent), account_(account), page_(accountPage),
      avatarFolder_(avatarFolderFor(accountPage)), folder_(std::move(programFolder)) {}

std::function<void()> AccountContext::track(std::function<void()> then) {
    // The post-increment tests the old value, so only the first of overlapping requests emits
    // busyChanged(true).
    if (busy_++ == 0)
        Q_EMIT busyChanged(true);
    // then runs before the count goes down, so a follow-up request started from it counts in while
    // busy_ is still above zero, and busyChanged(false) does not fire between two steps of one
    // sequence.
    return [this, then] {
        if (then)
            then();
        Q_EMIT changed();
        if (--busy_ == 0)
            Q_EMIT busyChanged(false);
    };
}

void AccountContext::open(std::function<void()> done) {
    const bool in = loggedIn();
    // Logged in, four branches report: the top ten followed by the chairman, statistics with
    // place, the member count, and own profile with photo; logged out, only the first branch and
    // the member count report, hence 2.
    auto finished = afterAll(in ? 4 : 2, std::move(done));
    refreshTopTen([this, finished] { refreshChairman(finished); });
    if (in)
        readStatisticsAndPlace(finished);
    countMembers(finished);
    if (in)
        readOwnProfileAndPhoto(finished);
}

void AccountContext::refreshTopTen(std::function<void()> done) {
    auto out = track(std::move(done));
    club::readTopTen(page_, this, [this, out](const club::Result<QList<TFynTop10>>& r) {
        topTen = r.value;
        topTenRead = r.ok;
        out();
    });
}

void AccountContext::refreshChairman(std::function<void()> done) {
    // With an empty top ten or an empty first nickname the chairman and his photo are cleared and
    // done runs at once, without track, so neither changed nor busyChanged is emitted for it.
    const QString nick = topTen.isEmpty() ? QString() : topTen.first().Nick;
    if (nick.isEmpty()) {
        chairman = {};
        chairmanAvatar = {};
        if (done)
            done();
        return;
    }
    // track wraps done once, so the profile and photo together raise the busy count by one and
    // lower it when both have answered.
    auto both = afterAll(2, track(std::move(done)));
    club::readProfile(page_, nick, this, [this, both](const club::Result<TInfo14>& r) {
        chairman = r.value;
        both();
    });
    fetchAvatar(avatarFolder_, nick, this, [this, both](const QImage& image) {
        chairmanAvatar = image;
        both();
    });
}

void AccountContext::readStatisticsAndPlace(std::function<void()> done) {
    auto out = track(std::move(done));
    const TFynUser& m = member();
    club::readStatistics(page_, m.Nick, m.Pw, club::StatisticsRead::Regular, this,
                         [this, out](const club::Result<TFynGame>& r) {
                             account_.statistics() = r.value;
                             statisticsRead = r.ok;
                             // placeRead is reset before the place is asked, so a failed
                             // statistics read never leaves an earlier place marked as read.
                             placeRead = false;
                             // After a failed read the place request is not sent and Place keeps
                             // whatever the reply's value carried.
                             if (!r.ok)
                                 return out();
                             club::placeOfRating(page_, r.value.Rating, this,
                                                 [this, out](const club::Result<qint64>& p) {
                                                     // A place that could not be read is stored as -1.
                                                     account_.statistics().Place =
                                                         p.ok ? p.value : -1;
                                                     placeRead = p.ok;
                                                     out();
                                                 });
                         });
}

void AccountContext::refreshStatistics(std::function<void()> done) {
    readStatisticsAndPlace(std::move(done));
}

void AccountContext::countMembers(std::function<void()> done) {
    auto out = track(std::move(done));
    club::countMembers(page_, this, [this, out](const club::Result<qint64>& r) {
        // An unanswered count is -1 with memberCountFailed set; before the first request it is -1
        // with the flag clear.
        memberCount = r.ok ? r.value : -1;
        memberCountFailed = !r.ok;
        out();
    });
}

void AccountContext::readOwnProfileAndPhoto(std::function<void()> done) {
    auto both = afterAll(2, track(std::move(done)));
    fetchAvatar(avatarFolder_, member().Nick, this, [this, both](const QImage& image) {
        ownAvatar = image;
        both();
    });
    club::readProfile(page_, member().Nick, this, [this, both](const club::Result<TInfo14>& r) {
        // The profile is stored from the reply's value whether or not the read succeeded.
        member().Info = r.value;
        both();
    });
}

void AccountContext::refreshOwnProfile(std::function<void()> done) {
    readOwnProfileAndPhoto(std::move(done));
}

void AccountContext::afterLogIn(std::function<void()> done) {
    // After a log-in three branches report: statistics with place, the member count, and own
    // profile with photo followed by the chairman; the top ten is not read again.
    auto all = afterAll(3, std::move(done));
    readStatisticsAndPlace(all);
    countMembers(all);
    readOwnProfileAndPhoto([this, all] { refreshChairman(all); });
}

void AccountContext::logIn(const QString& nick, const QString& pw, std::function<void(bool)> done) {
    // The log-in counts in here and counts out only after afterLogIn's branches are all done, so
    // the window stays busy for the whole sequence.
    auto out = track({});
    club::readMember(page_, nick, pw, this, [this, out, done](const club::Result<TFynUser>& r) {
        if (!r.ok) {
            statisticsRead = false;
            // A refused or unanswered log-in leaves the member count as -1 with memberCountFailed
            // clear, the same state as never having asked.
            memberCount = -1;
            memberCountFailed = false;
            out();
            return done(false);
        }
        TFynUser m = r.value;
        m.PwC = scramblePassword(m.Pw);
        member() = m;
        // The state is logged in before the follow-up reads start.
        account_.setState(ClubState::LoggedIn);
        afterLogIn([out, done] {
            out();
            done(true);
        });
    });
}

void AccountContext::create(std::function<void(int)> done) {
    TFynUser& m = member();
    m.DateR = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    m.R01 = m.R02 = m.R03 = QStringLiteral("xxx");
    m.R04 = m.R05 = m.R06 = 0;
    auto out = track({});
    club::createMember(page_, m, this, [this, out, done](int result) {
        // A result of 1 is checked by logging in with the new nickname and password: success
        // counts as created (0), failure as nickname taken (1); any other result goes straight to
        // created.
        if (result == 1)
            return createdBefore(
                [this, out, done](bool ours) { created(ours ? 0 : 1, out, done); });
        created(result, out, done);
    });
}

void AccountContext::userFileForgotten(std::function<void(bool)> done) {
    const std::optional<UserFileEntry> entry = loadUserFile(account_.userFile());
    // With no user file entry or no nickname in it, done(false) runs at once and no request is
    // sent.
    if (!entry || entry->nick.isEmpty())
        return done(false);
    auto out = track({});
    club::memberKnown(page_, entry->nick, this, [out, done](club::MemberKnown known) {
        out();
        done(known == club::MemberKnown::Unknown);
    });
}

// "Exists" answers a creation whose first answer was lost as well as a
// nickname someone else holds: when the nickname and password log in, the
// account is the one this window created.
void AccountContext::createdBefore(std::function<void(bool)> ours) {
    auto out = track({});
    club::readMember(page_, member().Nick, member().Pw, this,
                     [out, ours](const club::Result<TFynUser>& r) {
                         // out is counted out before ours runs, while create's own tracked request
                         // is still counted in, so busy() stays true through created.
                         out();
                         ours(r.ok);
                     });
}

void AccountContext::created(int result, const std::function<void()>& out,
                             const std::function<void(int)>& done) {
    // Any result other than 0 leaves the member logged out with DateR set to "00.00.0000", and
    // done reports that result.
    if (result != 0) {
        account_.setState(ClubState::LoggedOut);
        member().DateR = QStringLiteral("00.00.0000");
        out();
        return done(result);
    }
    account_.setState(ClubState::LoggedIn);
    // The own photo is cleared and not fetched after creation, so the placeholder face is drawn.
    ownAvatar = {};
    afterCreation([out, done] {
        out();
        done(0);
    });
}

void AccountContext::afterCreation(std::function<void()> done) {
    // Four reports close the sequence: the member count, the member record, the statistics with
    // place, and the profile.
    auto all = afterAll(4, std::move(done));
    countMembers(all);
    auto out = track(all);
    const QString nick = member().Nick, pw = member().Pw;
    club::readMember(page_, nick, pw, this, [this, out](const club::Result<TFynUser>& r) {
        TFynUser m = r.value;
        m.PwC = scramblePassword(m.Pw);
        // Info is carried over so that a profile already stored by the parallel profile read is
        // not replaced by the record's.
        m.Info = member().Info;
        member() = m;
        out();
    });
    auto stats = track(all);
    club::readStatistics(page_, nick, pw, club::StatisticsRead::AfterCreation, this,
                         [this, stats](const club::Result<TFynGame>& r) {
                             account_.statistics() = r.value;
                             statisticsRead = r.ok;
                             // Here the place is asked even after a failed statistics read, from
                             // the rating the reply's value carries.
                             club::placeOfRating(page_, r.value.Rating, this,
                                                 [this, stats](const club::Result<qint64>& p) {
                                                     account_.statistics().Place =
                                                         p.ok ? p.value : -1;
                                                     placeRead = p.ok;
                                                     stats();
                                                 });
                         });
    auto profile = track(all);
    club::readProfile(page_, nick, this, [this, profile](const club::Result<TInfo14>& r) {
        member().Info = r.value;
        profile();
    });
}

void AccountContext::logOut() {
    // No request is sent and busy is untouched; only the own photo is cleared, and the chairman
    // and top ten stay.
    account_.logOut();
    ownAvatar = {};
    Q_EMIT changed();
}

void AccountContext::refreshBalance(std::function<void(bool)> done) {
    auto out = track({});
    club::readBalance(page_, member().Nick, this, [this, out, done](const club::Result<qint64>& r) {
        // The balance is written into R04 only when the read succeeded.
        if (r.ok)
            member().R04 = r.value;
        out();
        done(r.ok);
    });
}

void AccountContext::transfer(const QString& to, qint64 amount,
                              std::function<void(const member::TransferAnswer&, bool)> done) {
    auto out = track({});
    const TFynUser& m = member();
    // The identity is made before sending; a reply whose code is anything but Unread reports it to
    // the account, and done's second argument is that answered flag, not r.ok.
    const QString identity = account_.transferIdentity(to, amount);
    club::transferFyns(page_, m.Nick, m.Pw, to, amount, identity, this,
                       [this, out, done, identity](const club::Result<member::TransferAnswer>& r) {
                           const bool answered = r.value.code != member::TransferAnswer::Unread;
                           if (answered)
                               account_.transferAnswered(identity);
                           if (r.ok)
                               member().R04 = r.value.balance;
                           out();
                           done(r.value, answered);
                       });
}

} // namespace talvern::account
