#pragma once
// The world tournament lobby: the player's account and place, the ten open
// tables of the club, the own addresses and port. "Create table" publishes a
// table and listens for the one who sits down; a table button connects to
// that table. Once the handshake has completed the lobby closes by itself:
// the server's table is removed, the rating is charged in advance as if the
// game were lost, and the caller takes the connection and starts the game.
//
// The lobby is modal but runs no event loop of its own (open()); the caller
// hears of its end by QDialog::finished.

#include "core/touraccount.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace talvern {

class PeerLink;
class StyledButton;
class TourClient;
class TourPlayerPanel;
struct TSettings;

class TFTour : public QDialog {
    Q_OBJECT
public:
    enum class State { Opening, Browsing, OwnTable, Joining, Connected };
    // How long a join waits for the table's welcome once connected.
    static constexpr int kJoinTimeLimitMs = 10000;

    TFTour(TourClient& tour, TSettings& settings, QWidget* parent = nullptr);
    ~TFTour() override;

    // Shows the lobby and reads the account.
    void begin();

    State state() const { return state_; }
    bool started() const { return state_ == State::Connected; }
    // The connection once the handshake has completed.
    std::unique_ptr<PeerLink> takeLink();
    PeerLink* link() const { return link_.get(); }
    QString ownName() const { return ownName_; }
    int chosenAddress() const { return chosen_; }
    const tour::TableList& tables() const { return tables_; }
    // Addresses shown instead of the machine's own (tests, screenshots).
    void setOwnAddressesForTests(const QStringList& fields) { testAddresses_ = fields; }
    void setJoinTimeLimitMs(int ms) { joinTimeLimitMs_ = ms; }

protected:
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layOut();
    void applyLanguage();
    void accountRead(tour::AccountRead result);
    void fillPanel();
    void showTables(bool enabled);
    void listAddresses();
    void showAddresses(const QStringList& fields);
    void drawChosenAddress();
    void setLobbyEnabled(bool on);
    void setStatus(const QString& text);
    void portEdited(const QString& text);
    void ButtonNewClick();
    void createTable();
    void tablePublished(bool ok, const tour::TFynTable& own);
    void withdrawTable();
    void joinTable(int n);
    void joinListed(int n, const tour::TableList& list);
    void Timer1Timer();
    void handshakeCompleted();
    void ButtonAcClick();
    void ButtonTopClick();
    void ButtonUpClick();
    void helpClicked();
    void startLink();

    TourClient& tour_;
    TSettings& settings_;
    State state_ = State::Opening;
    bool pending_ = false;
    bool connectError_ = false;
    bool busy_ = false; // a club request that must not be started twice is under way
    int chosen_ = 1;
    int joinTimeLimitMs_ = kJoinTimeLimitMs;
    double peerRating_ = 0;
    QString ownName_;
    QStringList testAddresses_;
    tour::TableList tables_;
    std::unique_ptr<PeerLink> link_;

    QLabel* LabelTa;
    StyledButton* ButtonT[tour::kTableCount];
    StyledButton* ButtonNew;
    QLabel* LabelWe;
    QLabel* LabelPort;
    QLineEdit* EditPort;
    QLabel* LabelIP;
    QLineEdit* EditIP[6];
    QLabel* LabelInf;
    QLabel* LabelPl;
    TourPlayerPanel* SG;
    StyledButton* ButtonAc;
    StyledButton* ButtonTop;
    StyledButton* ButtonUp;
    StyledButton* ButtonOk;
    QLabel* Image3;
    QTimer* Timer1;
};

} // namespace talvern
