#pragma once
// The world tournament as the game holds it between windows: the account
// (read from its file and the club at each opening of the lobby), the rating
// held for the game under way, and every tournament request to the club's
// statistics page. One object for the run, owned by the main window; the
// requests that must outlive a window (the charge in advance, the settling,
// removing the own table) use it as their receiver.

#include "core/touraccount.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace talvern {

class TourClient : public QObject {
    Q_OBJECT
public:
    enum class Created { Done, FileExists, DiskFailed, ServerFailed };

    TourClient(QString programFolder, QUrl statPage, QObject* parent = nullptr);

    void setStatPage(const QUrl& page) { statPage_ = page; }
    const QUrl& statPage() const { return statPage_; }
    QString accountFilePath() const;

    tour::TFynTour& account() { return account_; }
    const tour::TFynTour& account() const { return account_; }
    bool valid() const { return valid_; }

    // Resets the account, reads the file and asks the club; the result comes
    // to `done` (not at all when the receiver is gone).
    void readAccount(QObject* receiver, std::function<void(tour::AccountRead)> done);

    // Writes the file, then registers the account. A refusal of the club takes
    // the file away again, so the player can try once more. replaceStale:
    // a file whose account the club said it does not know is replaced.
    void createAccount(QObject* receiver, std::function<void(Created)> done,
                       bool replaceStale = false);
    // The last read found the file, and the club did not know its account.
    bool staleAccountFile() const;

    // The game under way: the rating before it and the peer's.
    void chargeInAdvance(double peerRating);
    void settle(double score); // 1 won, 0.5 drawn, 0 lost
    bool gameCharged() const { return charged_; }
    double savedRating() const { return savedRating_; }
    double peerRating() const { return peerRating_; }

    // ---- Requests ----
    void listTables(QObject* receiver, std::function<void(const tour::TableList&)> done);
    void publishTable(const tour::TFynTable& own, QObject* receiver,
                      std::function<void(bool)> done);
    void removeTable(); // the answer is not waited for
    // The place, or -1 when it could not be read.
    void readPlace(QObject* receiver, std::function<void(qint64)> done);
    void readTopTen(QObject* receiver,
                    std::function<void(bool ok, const QList<tour::TFynTour>&)> done);
    // The number of players, or -1.
    void countPlayers(QObject* receiver, std::function<void(qint64)> done);

Q_SIGNALS:
    // An update of the rating was posted (the charge or the settling) and its
    // answer came back: ok as the club said.
    void ratingPosted(bool ok);

private:
    void postRating();

    QString folder_;
    QUrl statPage_;
    tour::TFynTour account_;
    bool valid_ = false;
    tour::AccountRead lastRead_ = tour::AccountRead::NoLocalAccount;
    bool charged_ = false;
    double savedRating_ = 0;
    double peerRating_ = 0;
};

} // namespace talvern
