#pragma once
// The welcome window: asks a local member for the password, or a new player
// for a name and a password twice. Created once and reused; each showing
// starts from the slot records and the settings as they are.
//
// In network mode it sets up a game between two programs: the player's
// name, server or client, the server's address and the port; "Ok" listens
// or connects, and the window closes by itself once the handshake with the
// other program has completed.

#include "core/gamekind.h"
#include "core/records.h"
#include "records/settings.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace talvern {

class AnimatedPicture;
class HashEdit;
class PeerLink;
class StyledButton;
struct Word;

inline constexpr int kNameMaxTyped = 20;
inline constexpr int kPasswordMax = 5;

class TFormPw : public QDialog {
    Q_OBJECT
public:
    explicit TFormPw(QWidget* parent = nullptr);
    ~TFormPw() override;

    // Lays the window out for a slot (1 to 5 ask that member's password, 6
    // enters a new player) without showing it. The records and settings must
    // stay alive while the window is shown: "Ok" writes into them.
    void prepareLocal(int slot, ClubRecords& records, TSettings& settings);
    // prepareLocal, then shown modally; true when the player was admitted.
    bool askLocal(int slot, ClubRecords& records, TSettings& settings);

    // Network mode for a single network game or a network tournament: lays
    // the window out without showing it.
    void prepareNetwork(GameKind kind, ClubRecords& records, TSettings& settings);
    // prepareNetwork, then shown modally; the connection once the handshake
    // has completed, nothing when the window was closed without a game.
    std::unique_ptr<PeerLink> askNetwork(GameKind kind, ClubRecords& records, TSettings& settings);
    // The address page the "My IP-addresses" button asks for the external address.
    void setExternalAddressPage(const QString& url) { externalAddressPage_ = url; }
    // The connection under way (network mode), for tests.
    PeerLink* link() const { return link_.get(); }
    // How long a client waits for the server's welcome.
    void setWelcomeTimeoutMs(int ms) { welcomeTimeoutMs_ = ms; }
    // The message box that reports a port that cannot be listened on, for
    // tests; empty shows it.
    void setErrorSinkForTests(std::function<void(const QString&)> sink) {
        errorSink_ = std::move(sink);
    }

    int slot() const { return slot_; }
    // Set by an admitted "Ok": the first 10 characters of the name, and the
    // computer's name in the current language.
    QString playerName() const { return playerName_; }
    QString opponentName() const { return opponentName_; }

    // Address check of the client: exactly three dots and four parts of one
    // to three characters.
    static bool isAddressShaped(const QString& address);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void applyLanguage(int language);
    void applyTheme(int theme);
    void layOutLocal();
    void fillLocal();
    QLineEdit* startingField() const;

    void CButton1Click();
    bool nameAccepted();
    bool passwordAccepted();
    void admit();
    void showMessage(const Word& word, QLineEdit* mend);

    // Network mode.
    void createNetworkControls();
    void layOutNetwork();
    void applyNetworkLanguage(int language);
    void fillNetwork();
    void setShownMode(bool network);
    void chooseRole(bool server);
    void addressEdited(const QString& text);
    void portEdited(const QString& text);
    void networkOk();
    bool networkEntriesAccepted(quint16& port);
    void startLink(quint16 port);
    void cancelPending();
    void Timer1Timer();
    void CButton2Click();
    void CButton3Click();
    void showOwnAddresses(const QStringList& fields);

    bool network_ = false;
    GameKind kind_ = GameKind::None;
    bool server_ = true;
    bool pending_ = false;
    bool started_ = false;
    bool connectError_ = false;
    int welcomeTimeoutMs_ = 15000;
    QString externalAddressPage_;
    std::unique_ptr<PeerLink> link_;
    std::function<void(const QString&)> errorSink_;

    int slot_ = 0;
    ClubRecords* records_ = nullptr;
    TSettings* settings_ = nullptr;
    QString playerName_;
    QString opponentName_;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    HashEdit* Edit2;
    QLabel* Label3;
    HashEdit* Edit3;
    QLabel* Label4;
    AnimatedPicture* RxGIFAn1;
    StyledButton* CButton1;
    StyledButton* CButton2;
    StyledButton* CButton3;
    QLabel* Label5;
    QGroupBox* RadioGroup1;
    QRadioButton* serverItem_;
    QRadioButton* clientItem_;
    QLineEdit* EditIP[6];
    QTimer* Timer1;
};

} // namespace talvern
