#pragma once
// What the account window's tabs share: the run's member (ClubAccount), the
// top ten, the chairman's profile, both photos, the member count, and the
// request sequences of the window. Each sequence sends its requests in the
// order they depend on one another; the club client keeps that order. While
// any request of the window is under way busy() is true and the tabs keep
// the controls that would start another one disabled.

#include "club/client/clubaccount.h"
#include "core/clubmember.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

namespace talvern::account {

class AccountContext : public QObject {
    Q_OBJECT
public:
    // account outlives the context.
    AccountContext(ClubAccount& account, const QUrl& accountPage, QString programFolder,
                   QObject* parent = nullptr);

    ClubAccount& account() const { return account_; }
    TFynUser& member() const { return account_.member(); }
    bool loggedIn() const { return account_.loggedIn(); }
    const QUrl& page() const { return page_; }
    const QString& programFolder() const { return folder_; }

    int language = 0;
    int theme = 0;
    QList<TFynTop10> topTen;
    bool topTenRead = false;
    TInfo14 chairman;
    QImage ownAvatar;      // null: not fetched, the placeholder face is drawn
    QImage chairmanAvatar; // likewise
    qint64 memberCount = -1;
    bool memberCountFailed = false; // asked for and not answered
    bool statisticsRead = false;    // the last statistics read succeeded
    bool placeRead = false;         // and the place that followed it
    bool ratedPlayAllowed = false;
    bool ratedGameLocked = false;

    bool busy() const { return busy_ > 0; }

    // The window's opening: top ten, then (logged in) statistics and place,
    // the member count, (logged in) own photo and profile, the chairman's
    // profile and photo. done runs when every answer is in. Each read stands
    // on its own: one that fails leaves its own place unread ("No Connect")
    // and the others are still asked for; only the chairman needs the top
    // ten, which names him.
    void open(std::function<void()> done);
    // "Login to account": done(false) after a refusal or no answer.
    void logIn(const QString& nick, const QString& pw, std::function<void(bool)> done);
    // "Create an account": done gets 0 created, 1 nickname taken, 2 failed.
    void create(std::function<void(int)> done);
    // done(true) when the user file names an account and the club says it
    // does not know it (an account removed from the club, or a file from
    // another club); false when the club knows it, did not answer, or there
    // is no nickname to ask about.
    void userFileForgotten(std::function<void(bool)> done);
    void logOut();
    void refreshStatistics(std::function<void()> done);
    void refreshTopTen(std::function<void()> done);
    void refreshBalance(std::function<void(bool)> done);
    void refreshChairman(std::function<void()> done);
    void refreshOwnProfile(std::function<void()> done);
    // One atomic request on the club: done(answer, exchangeOk).
    void transfer(const QString& to, qint64 amount,
                  std::function<void(const member::TransferAnswer&, bool)> done);

Q_SIGNALS:
    // Something the tabs show has changed.
    void changed();
    void busyChanged(bool busy);

private:
    // Counts a request in; the returned function counts it out and runs then.
    std::function<void()> track(std::function<void()> then);
    void readStatisticsAndPlace(std::function<void()> done);
    void countMembers(std::function<void()> done);
    void readOwnProfileAndPhoto(std::function<void()> done);
    void afterLogIn(std::function<void()> done);
    void afterCreation(std::function<void()> done);
    void createdBefore(std::function<void(bool)> ours);
    void created(int result, const std::function<void()>& out,
                 const std::function<void(int)>& done);

    ClubAccount& account_;
    QUrl page_;
    QUrl avatarFolder_;
    QString folder_;
    int busy_ = 0;
};

// Runs done once n calls of the returned function have come in.
std::function<void()> afterAll(int n, std::function<void()> done);

} // namespace talvern::account
