#pragma once
// The member of this run as the game knows it: the club state, the current
// account and statistics, whether the remembered log-in file exists, and
// the automatic log-in from that file. The state is not kept across runs;
// only the file is.

#include "core/clubmember.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace talvern {

struct Word;

class ClubAccount : public QObject {
    Q_OBJECT
public:
    // userFile: where the remembered log-in lies (userFilePath()).
    ClubAccount(QString userFile, QObject* parent = nullptr);

    ClubState state() const { return state_; }
    void setState(ClubState state);
    bool loggedIn() const { return state_ != ClubState::LoggedOut; }

    const TFynUser& member() const { return member_; }
    TFynUser& member() { return member_; }
    const TFynGame& statistics() const { return game_; }
    TFynGame& statistics() { return game_; }

    QString userFile() const { return userFile_; }
    bool userFileExists() const { return userFileExists_; }

    // Reads the user file and, when it holds an account, logs in with it on
    // the account page; autoLogInFinished tells the outcome. Runs once the
    // caller's start-up is over: nothing here waits for the club.
    void logInFromUserFile(const QUrl& accountPage);
    bool autoLogInRunning() const { return autoLogInRunning_; }

    // Sign out: the state becomes LoggedOut, the balance and the reserved
    // numbers 0.
    void logOut();

    // The file from the current nickname and scrambled password.
    bool saveUserFile();
    bool deleteUserFile();

    // The identity a transfer carries. A transfer whose answer never came
    // keeps its identity, and the same transfer (recipient and amount) asked
    // for again carries it again, so the club answers the first outcome and
    // moves nothing twice; any other transfer gets a new one.
    QString transferIdentity(const QString& to, qint64 amount);
    // The club answered the transfer that carries identity.
    void transferAnswered(const QString& identity);

Q_SIGNALS:
    void stateChanged(talvern::ClubState state);
    void autoLogInFinished(bool loggedIn);

private:
    QString userFile_;
    ClubState state_ = ClubState::LoggedOut;
    TFynUser member_;
    TFynGame game_;
    bool userFileExists_ = false;
    struct UnansweredTransfer {
        QString nick, to, identity;
        qint64 amount = 0;
    } unanswered_;
    bool autoLogInRunning_ = false;
};

// The picture of the lamp for a state ("LampR24", "LampY24", "LampG24").
QString lampPictureName(ClubState state);
// The account button's hint for a state (word table).
const Word& clubStateHint(ClubState state);

} // namespace talvern
