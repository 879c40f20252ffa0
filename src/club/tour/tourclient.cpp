/*
 * Wraps each tournament request to the statistics page in a ClubClient::send call whose reply
 * lambda turns the raw answer into a typed result for the caller's callback. The account lives in
 * account_: readAccount fills it from the local file and then applies the club's verdict, and
 * createAccount writes the file before registering. chargeInAdvance and settle bracket a game in
 * that order, and settle acts only after a charge. Rating posts and table removal use the client
 * itself as the receiver.
 */
#include "tourclient.h"

#include "club/client/clubclient.h"
#include "core/rating.h"
#include "core/wire.h"
#include "records/atomicfile.h"

#include <QDir>
#include <QFile>

namespace talvern {

using clubrequests::Request;
using namespace tour;

namespace {

// Reads at most one byte more than kMaxAccountFileBytes, so an oversized file comes back longer
// than the limit instead of cut exactly to it.
std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(kMaxAccountFileBytes + 1);
}

// A reply counts as success only when the transport succeeded and the text after the last dollar
// reads as ok.
bool dollarOk(const ClubReply& r) {
    return r.ok && wire::okAfterLastDollar(r.text);
}

} // namespace

TourClient::TourClient(QString programFolder, QUrl statPage, QObject* parent)
    : QObject(parent), folder_(std::move(programFolder)), statPage_(std::move(statPage)) {}

QString TourClient::accountFilePath() const {
    return QDir(folder_).filePath(QLatin1String(kAccountFileName));
}

void TourClient::readAccount(QObject* receiver, std::function<void(AccountRead)> done) {
    // The reset comes first, so a missing or unreadable file leaves an empty, invalid account
    // behind.
    account_ = TFynTour();
    valid_ = false;
    const auto bytes = readSmallFile(accountFilePath());
    const auto local = bytes ? readAccountFile(*bytes) : std::nullopt;
    lastRead_ = AccountRead::NoLocalAccount;
    // With no usable local file the callback runs at once, inside this call, and no request is
    // sent.
    if (!local) {
        done(AccountRead::NoLocalAccount);
        return;
    }
    account_ = *local;
    ClubClient::instance().setListReadTimeout();
    ClubClient::instance().send(statPage_, Request::ReadAccount,
                                {QString::number(kGameKindNumber), account_.Nick, account_.Key},
                                receiver, [this, done](const ClubReply& r) {
                                    const AccountRead result =
                                        applyAccountReply(r.ok, r.text, account_);
                                    valid_ = result == AccountRead::Valid;
                                    lastRead_ = result;
                                    // Any result other than Valid clears the nick and key, so
                                    // later requests built from account_ carry empty credentials;
                                    // the other fields stay as they were read.
                                    if (!valid_) {
                                        account_.Nick.clear();
                                        account_.Key.clear();
                                    }
                                    done(result);
                                });
}

bool TourClient::staleAccountFile() const {
    // True only after a club answer of Unknown while the file still exists; NoLocalAccount or a
    // removed file gives false.
    return lastRead_ == AccountRead::Unknown && QFile::exists(accountFilePath());
}

void TourClient::createAccount(QObject* receiver, std::function<void(Created)> done,
                               bool replaceStale) {
    const QString path = accountFilePath();
    // The stale file is removed only when the caller asks, which lets the existence check below
    // pass.
    if (replaceStale && staleAccountFile())
        QFile::remove(path);
    // An existing file is never overwritten; FileExists is reported without any request.
    if (QFile::exists(path)) {
        done(Created::FileExists);
        return;
    }
    lastRead_ = AccountRead::NoLocalAccount;
    // The file is written from account_ before Date1 is set, so the written bytes do not hold that
    // date; a club refusal removes the file again in the reply.
    if (!writePrivateFileAtomically(path, accountFileBytes(account_))) {
        done(Created::DiskFailed);
        return;
    }
    account_.Date1 = today();
    ClubClient::instance().send(statPage_, Request::RegisterAccount, registerValues(account_),
                                receiver, [this, path, done](const ClubReply& r) {
                                    valid_ = dollarOk(r);
                                    if (!valid_)
                                        QFile::remove(path);
                                    else
                                        account_.GID = kGameKindNumber;
                                    done(valid_ ? Created::Done : Created::ServerFailed);
                                });
}

void TourClient::chargeInAdvance(double peerRating) {
    charged_ = true;
    peerRating_ = peerRating;
    savedRating_ = account_.Rating;
    // Score 0 charges the game as lost. savedRating_ keeps the rating from before the game, so
    // settle later recomputes from it and never from the charged value.
    account_.Rating = newRating(savedRating_, peerRating_, 0);
    // Sessions and Date2 change only here; settle leaves them alone.
    ++account_.Sessions;
    account_.Date2 = today();
    postRating();
}

void TourClient::settle(double score) {
    // charged_ is cleared before posting, so a second settle, or a settle without a charge, does
    // nothing.
    if (!charged_)
        return;
    charged_ = false;
    account_.Rating = newRating(savedRating_, peerRating_, score);
    postRating();
}

void TourClient::postRating() {
    // ratingPosted is emitted once per post, so a charge followed by a settle produces two
    // signals.
    ClubClient::instance().send(statPage_, Request::UpdateRating, ratingValues(account_), this,
                                [this](const ClubReply& r) { Q_EMIT ratingPosted(dollarOk(r)); });
}

void TourClient::listTables(QObject* receiver, std::function<void(const TableList&)> done) {
    ClubClient::instance().setListReadTimeout();
    ClubClient::instance().send(statPage_, Request::ListTables, {QString::number(kGameKindNumber)},
                                receiver,
                                [done](const ClubReply& r) { done(readTableList(r.ok, r.text)); });
}

void TourClient::publishTable(const TFynTable& own, QObject* receiver,
                              std::function<void(bool)> done) {
    ClubClient::instance().send(statPage_, Request::PublishTable, publishValues(own), receiver,
                                [done](const ClubReply& r) { done(dollarOk(r)); });
}

void TourClient::removeTable() {
    ClubClient::instance().send(statPage_, Request::RemoveTable,
                                {QString::number(kGameKindNumber), account_.Nick, account_.Key},
                                this, [](const ClubReply&) {});
}

void TourClient::readPlace(QObject* receiver, std::function<void(qint64)> done) {
    ClubClient::instance().setListReadTimeout();
    ClubClient::instance().send(
        statPage_, Request::ReadPlace,
        {QString::number(kGameKindNumber), account_.Nick, account_.Key}, receiver,
        [done](const ClubReply& r) { done(r.ok ? wire::numberAfterLastDollar(r.text) : -1); });
}

void TourClient::readTopTen(QObject* receiver,
                            std::function<void(bool, const QList<TFynTour>&)> done) {
    ClubClient::instance().setListReadTimeout();
    ClubClient::instance().send(
        statPage_, Request::TopAccounts, {QString::number(kGameKindNumber)}, receiver,
        [done](const ClubReply& r) { done(r.ok, readTopAccounts(r.ok ? r.text : QString())); });
}

void TourClient::countPlayers(QObject* receiver, std::function<void(qint64)> done) {
    // Unlike the other reads, this request does not call setListReadTimeout first.
    ClubClient::instance().send(
        statPage_, Request::CountAccounts, {QString::number(kGameKindNumber)}, receiver,
        [done](const ClubReply& r) { done(r.ok ? wire::numberAfterLastDollar(r.text) : -1); });
}

} // namespace talvern
