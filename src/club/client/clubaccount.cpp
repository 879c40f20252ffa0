/*
 * Keeps the run's club state and member, and carries out the automatic log-in from the remembered
 * user file. setState is the one way the state changes and emits stateChanged only on a real
 * change. logInFromUserFile starts logged out, loads the file, and reads the member
 * asynchronously, flagging autoLogInRunning until the reply comes. transferIdentity keeps one
 * unanswered transfer's identity until transferAnswered clears it.
 */
#include "clubaccount.h"

#include "memberrequests.h"
#include "userfile.h"

#include "core/textcheck.h"
#include "core/words.h"

#include <QUuid>

namespace talvern {

ClubAccount::ClubAccount(QString userFile, QObject* parent)
    : QObject(parent), userFile_(std::move(userFile)) {}

void ClubAccount::setState(ClubState state) {
    // Setting the same state again emits nothing, so listeners see only real changes.
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT stateChanged(state_);
}

void ClubAccount::logInFromUserFile(const QUrl& accountPage) {
    // A missing or unreadable file leaves the state logged out and the file flag cleared, and
    // autoLogInFinished(false) is emitted at once.
    setState(ClubState::LoggedOut);
    userFileExists_ = false;
    const std::optional<UserFileEntry> entry = loadUserFile(userFile_);
    if (!entry) {
        Q_EMIT autoLogInFinished(false);
        return;
    }
    userFileExists_ = true;
    autoLogInRunning_ = true;
    // The file holds the password scrambled; it is unscrambled and cleaned before it is sent.
    const QString pw = cleanPassword(unscramblePassword(entry->scrambled));
    club::readMember(accountPage, entry->nick, pw, this, [this](const club::Result<TFynUser>& r) {
        autoLogInRunning_ = false;
        // member_ takes the reply's account even when the log-in fails, and PwC is rebuilt from
        // its password so that saveUserFile writes the scrambled form.
        member_ = r.value;
        member_.PwC = scramblePassword(member_.Pw);
        if (r.ok)
            setState(ClubState::LoggedIn);
        Q_EMIT autoLogInFinished(r.ok);
    });
}

void ClubAccount::logOut() {
    // Only R04, R05 and R06 are zeroed; nickname and password stay in member_.
    member_.R04 = member_.R05 = member_.R06 = 0;
    setState(ClubState::LoggedOut);
}

bool ClubAccount::saveUserFile() {
    const bool saved = talvern::saveUserFile(userFile_, member_.Nick, member_.PwC);
    // The flag follows only a successful save; a failed one leaves it as it was.
    if (saved)
        userFileExists_ = true;
    return saved;
}

bool ClubAccount::deleteUserFile() {
    const bool gone = talvern::deleteUserFile(userFile_);
    if (gone)
        userFileExists_ = false;
    return gone;
}

QString lampPictureName(ClubState state) {
    const Lamp lamp = state == ClubState::RatedPlay  ? Lamp::Green
                      : state == ClubState::LoggedIn ? Lamp::Yellow
                                                     : Lamp::Red;
    return QLatin1String(lampPicture(lamp));
}

const Word& clubStateHint(ClubState state) {
    switch (state) {
    case ClubState::LoggedIn:
        return w::LoggedIn;
    case ClubState::RatedPlay:
        return w::ThereIsRatingGame;
    case ClubState::LoggedOut:
        break;
    }
    return w::NotLoggedIn;
}

QString ClubAccount::transferIdentity(const QString& to, qint64 amount) {
    const UnansweredTransfer same{member_.Nick, to, unanswered_.identity, amount};
    // Example: with no answer yet, asking again to send 50 to the same recipient under the same
    // nickname keeps the identity; another nickname, recipient or amount, or no identity yet,
    // makes a new one.
    if (unanswered_.identity.isEmpty() || unanswered_.nick != same.nick || unanswered_.to != to ||
        unanswered_.amount != amount) {
        // 32 hexadecimal digits from the system's random source.
        unanswered_ = same;
        unanswered_.identity = QUuid::createUuid().toString(QUuid::Id128);
    }
    return unanswered_.identity;
}

void ClubAccount::transferAnswered(const QString& identity) {
    // An answer carrying an older identity does not clear the transfer still waiting.
    if (unanswered_.identity == identity)
        unanswered_ = {};
}

} // namespace talvern
