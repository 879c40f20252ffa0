#include "ratedgame.h"

#include "gameoutcome.h"

#include "club/client/boardrequests.h"
#include "club/client/clubaccount.h"
#include "club/client/memberrequests.h"
#include "core/ratedplay.h"
#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/sound/sound.h"

#include <QMessageBox>
#include <QWidget>

namespace talvern {

RatedGame::RatedGame(ClubAccount& account, const TSettings& settings, QWidget* window)
    : QObject(window), account_(account), settings_(settings), window_(window) {}

QUrl RatedGame::accountPage() const {
    return accountPageUrl(settings_);
}

QUrl RatedGame::boardPage() const {
    return QUrl(settings_.TopTenUrl);
}

// ---- Before the game ----------------------------------------------------------------

void RatedGame::begin() {
    if (beginning_ || underWay_ || !account_.loggedIn())
        return;
    beginning_ = true;
    cancelled_ = false;
    account_.setState(ClubState::RatedPlay);
    const TFynUser& m = account_.member();
    club::readStatistics(accountPage(), m.Nick, m.Pw, club::StatisticsRead::Regular, this,
                         [this](const club::Result<TFynGame>& r) {
                             if (cancelled_)
                                 endOfRatedPlay();
                             else if (r.ok)
                                 preRecord(r.value);
                             else
                                 failBegin();
                         });
}

// The loss goes to the club first; the game then starts from the statistics
// as they were read.
void RatedGame::preRecord(const TFynGame& read) {
    account_.statistics() = read;
    before_ = read;
    const TFynUser& m = account_.member();
    club::writeStatistics(accountPage(), m.Nick, m.Pw, rated::preRecordedLoss(read), this,
                          [this](const club::Result<bool>& r) {
                              if (cancelled_) {
                                  takeBackLoss(r.ok);
                                  return;
                              }
                              if (!r.ok) {
                                  failBegin();
                                  return;
                              }
                              beginning_ = false;
                              underWay_ = true;
                              cycleComplete_ = false;
                              slot_ = rated::clubSlotRecord(before_, account_.member().Nick);
                              Q_EMIT ready();
                          });
}

void RatedGame::cancelBegin() {
    if (beginning_)
        cancelled_ = true;
}

// The start was taken back after the loss went out: the statistics as they
// were read go back to the club (when the loss was stored at all).
void RatedGame::takeBackLoss(bool lossStored) {
    endOfRatedPlay();
    if (!lossStored)
        return;
    const TFynUser& m = account_.member();
    club::writeStatistics(accountPage(), m.Nick, m.Pw, before_, this,
                          [](const club::Result<bool>&) {});
}

void RatedGame::failBegin() {
    beginning_ = false;
    notice(wordText(w::CouldNotConnectToServer, settings_.Language));
    account_.logOut();
    Q_EMIT beginFailed();
}

void RatedGame::abandon() {
    if (!underWay_)
        return;
    endOfRatedPlay();
}

void RatedGame::endOfRatedPlay() {
    underWay_ = false;
    beginning_ = false;
    cancelled_ = false;
    if (account_.state() == ClubState::RatedPlay)
        account_.setState(ClubState::LoggedIn);
}

// ---- After the game ----------------------------------------------------------------

// Only a game still in rated play writes (a member who signed out during
// the game leaves the loss on the server).
void RatedGame::finish(GameResult result, std::function<void()> then) {
    if (!underWay_ || account_.state() != ClubState::RatedPlay) {
        endOfRatedPlay();
        then();
        return;
    }
    applyTournamentResult(slot_, tournamentResult(result));
    cycleComplete_ = slot_.KonL >= rated::kCycleGames;
    cycleScore_ = slot_.ScoL;
    writeStatistics(result, std::move(then));
}

// Written until it succeeds or the member gives up; giving up leaves the
// loss written before the game on the server.
void RatedGame::writeStatistics(GameResult result, std::function<void()> then) {
    const TFynGame after = rated::statisticsAfterGame(before_, slot_);
    const TFynUser& m = account_.member();
    club::writeStatistics(
        accountPage(), m.Nick, m.Pw, after, this,
        [this, after, result, then](const club::Result<bool>& r) {
            if (r.ok) {
                account_.statistics() = after;
            } else if (askRepeat(wordText(w::CouldNotConnectToServer, settings_.Language))) {
                writeStatistics(result, then);
                return;
            } else {
                account_.statistics() = before_;
                cycleComplete_ = false; // nothing of this cycle reached the club
            }
            endOfRatedPlay();
            then();
        });
}

// ---- The end of a cycle --------------------------------------------------------------

void RatedGame::writeCycle() {
    if (cycleComplete_)
        sendEntry();
}

// The club's entry carries the member's password: the club places it only
// for the member himself, grants the award for the place and says how much.
void RatedGame::sendEntry() {
    club::writeMemberEntry(
        boardPage(), rated::cycleEntry(account_.member(), cycleScore_), account_.member().Pw, this,
        [this](const club::Result<club::MemberEntryAnswer>& r) {
            if (r.ok && r.value.place > 0) {
                showPlace(int(r.value.place), r.value.award);
                return;
            }
            const QString line = wordText(w::UnableToWriteResult, settings_.Language);
            if (askRepeat(line))
                sendEntry();
        });
}

// A club that names no award grants the described one for the place.
qint64 RatedGame::describedAward(int place) {
    return place == 1 ? 25 : place <= 10 ? 10 : 0;
}

void RatedGame::showPlace(int place, qint64 granted) {
    const int lang = settings_.Language;
    if (place <= 10)
        PlayEffect(QStringLiteral("STop10Y"), false, settings_.Sound);
    notice(wordText(w::YourScore, lang) + QStringLiteral(": ") + QString::number(cycleScore_),
           wordText(w::YourPlace, lang) + QStringLiteral(": ") + QString::number(place));
    const qint64 award = granted >= 0 ? granted : describedAward(place);
    notice(wordText(w::YouGet, lang) + QLatin1Char(' ') + QString::number(award) +
           QStringLiteral(" Fyns!!!"));
    Q_EMIT cycleWritten(cycleScore_, place, award);
    club::readBalance(accountPage(), account_.member().Nick, this,
                      [this](const club::Result<qint64>& r) {
                          if (r.ok)
                              account_.member().R04 = r.value;
                      });
}

// ---- The club slot's "?" button ----------------------------------------------------------

void RatedGame::readForInfo(std::function<void(const TPlayerRecord&)> show) {
    const TFynUser& m = account_.member();
    club::readStatistics(accountPage(), m.Nick, m.Pw, club::StatisticsRead::Regular, this,
                         [this, show](const club::Result<TFynGame>& r) {
                             if (!r.ok) {
                                 notice(QStringLiteral("No Connect!"));
                                 return;
                             }
                             account_.statistics() = r.value;
                             show(rated::clubSlotRecord(r.value, account_.member().Nick));
                         });
}

// ---- Dialogs ----------------------------------------------------------------

bool RatedGame::askRepeat(const QString& line1) {
    const QString line2 = wordText(w::Repeat, settings_.Language);
    if (question_)
        return question_({line1, line2});
    return QMessageBox::question(window_, window_ ? window_->windowTitle() : QString(),
                                 line1 + QLatin1Char('\n') + line2,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void RatedGame::notice(const QString& line1, const QString& line2) {
    ShowAttention(window_, line1, line2);
}

} // namespace talvern
