// The welcome window in network mode: the setup of a game between two
// programs. The server listens on the chosen port, the client connects to
// the server's address; the window closes by itself once the handshake has
// completed, and the connection goes to the caller.

#include "formpw.h"

#include "core/words.h"
#include "hashedit.h"
#include "localparts.h"
#include "net/addresses/ownaddresses.h"
#include "net/peer/peerlink.h"
#include "ui/animatedpicture.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/styledbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace talvern {

namespace {

// Fixed network-mode size: the field column starting at x 145 and three columns of own-address
// fields (10 + 2 * 138 + 132 = 418) fit inside 430.
constexpr QSize kNetworkSize(430, 430);
// 15 is the longest dotted address: four three-digit groups and three dots, 4 * 3 + 3. The port
// field accepts up to 9 characters, and networkEntriesAccepted refuses any value above 65535.
constexpr int kAddressMax = 15;
constexpr int kPortMax = 9;

bool onlyDigitsAndDots(const QString& text) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9.]*$"));
    return allowed.match(text).hasMatch();
}

// The same check without the dot. An empty port passes here and is refused only when "Ok" checks
// the entries.
bool onlyDigits(const QString& text) {
    static const QRegularExpression allowed(QStringLiteral("^[0-9]*$"));
    return allowed.match(text).hasMatch();
}

} // namespace

// Creates the controls used only in network mode. Edit2, Edit3, CButton1 and the shared labels
// must already exist, because their signals are connected or their state is used here. Timer1
// ticks once a second to look for a client connect error. The own-address fields are read-only
// output. The final setShownMode(false) hides all of these, so a window used in local mode never
// shows them.
void TFormPw::createNetworkControls() {
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    serverItem_ = new QRadioButton(RadioGroup1);
    serverItem_->setObjectName(QStringLiteral("RadioServer"));
    clientItem_ = new QRadioButton(RadioGroup1);
    clientItem_->setObjectName(QStringLiteral("RadioClient"));
    auto* items = new QVBoxLayout(RadioGroup1);
    items->setContentsMargins(8, 4, 8, 4);
    items->addWidget(serverItem_);
    items->addWidget(clientItem_);
    CButton3 = new StyledButton(this);
    CButton3->setObjectName(QStringLiteral("CButton3"));
    // Creates kOwnAddressFields fields, named from EditIP1 upward (i + 1).
    for (int i = 0; i < kOwnAddressFields; ++i) {
        EditIP[i] = new QLineEdit(this);
        EditIP[i]->setObjectName(QStringLiteral("EditIP%1").arg(i + 1));
        EditIP[i]->setReadOnly(true);
    }
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormPw::Timer1Timer);
    // clicked is emitted only for user clicks, not for setChecked, so fillNetwork calls chooseRole
    // itself after checking the server item.
    connect(serverItem_, &QRadioButton::clicked, this, [this] { chooseRole(true); });
    connect(clientItem_, &QRadioButton::clicked, this, [this] { chooseRole(false); });
    connect(Edit2, &QLineEdit::textEdited, this, &TFormPw::addressEdited);
    connect(Edit3, &QLineEdit::textEdited, this, &TFormPw::portEdited);
    connect(CButton3, &StyledButton::activated, this, &TFormPw::CButton3Click);
    setShownMode(false);
}

// Shows or hides the network-only controls together. The own-address fields are hidden in both
// modes and appear only after CButton3 lists the addresses.
void TFormPw::setShownMode(bool network) {
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(RadioGroup1),
                       static_cast<QWidget*>(CButton3)})
        w->setVisible(network);
    for (QLineEdit* e : EditIP)
        e->hide();
}

// Name, then the role, the server's address and the port, the own
// addresses under their button, the status line and the two buttons.
void TFormPw::layOutNetwork() {
    // The controls are made visible before they are placed, and the window is sized before
    // CButton3 and Label4 read width().
    setShownMode(true);
    setFixedSize(kNetworkSize);
    RxGIFAn1->setGeometry(10, 15, 120, 120);
    constexpr int kLeft = 145;
    constexpr int kFieldWidth = 270;
    Label1->setGeometry(kLeft, 8, kFieldWidth, 20);
    Edit1->setGeometry(kLeft, 30, kFieldWidth, 26);
    Label5->setGeometry(kLeft, 62, kFieldWidth, 20);
    RadioGroup1->setGeometry(kLeft, 84, kFieldWidth, 58);
    Label2->setGeometry(kLeft, 148, kFieldWidth, 20);
    Edit2->setGeometry(kLeft, 170, kFieldWidth, 26);
    Label3->setGeometry(kLeft, 202, kFieldWidth, 20);
    Edit3->setGeometry(kLeft, 224, 130, 26);
    CButton3->setGeometry(10, 262, width() - 20, 30);
    // Three columns 138 px apart and rows 30 px apart, starting at y 298. For example, i = 4 lands
    // in column 1, row 1: x 148, y 328.
    for (int i = 0; i < kOwnAddressFields; ++i)
        EditIP[i]->setGeometry(10 + (i % 3) * 138, 298 + (i / 3) * 30, 132, 26);
    Label4->setGeometry(10, 358, width() - 20, 22);
    CButton1->setGeometry(kLeft, 386, 130, 36);
    CButton2->setGeometry(kLeft + 140, 386, 130, 36);
    // HashEdit fields start with the '#' password echo; in network mode the address and port are
    // shown as typed.
    Edit2->setMaxLength(kAddressMax);
    Edit3->setMaxLength(kPortMax);
    for (HashEdit* edit : {Edit2, Edit3})
        edit->setEchoMode(QLineEdit::Normal);
}

// Sets only the network-only captions and fonts. applyLanguage sets the shared ones and must also
// run, as prepareNetwork does.
void TFormPw::applyNetworkLanguage(int language) {
    Label2->setText(wordText(w::EnterServerIp, language));
    Label3->setText(wordText(w::EnterServerPort, language));
    Label5->setText(wordText(w::ServerClient, language));
    serverItem_->setText(wordText(w::ServerCreatesGame, language));
    clientItem_->setText(wordText(w::ClientEntersGame, language));
    CButton3->setText(wordText(w::MyIpAddresses, language));
    // The role texts use a 15-pixel character cell and the addresses button uses 18.
    const QFont text = cellFont(language, 15);
    for (QWidget* w : {static_cast<QWidget*>(Label5), static_cast<QWidget*>(serverItem_),
                       static_cast<QWidget*>(clientItem_)})
        w->setFont(text);
    CButton3->setFont(cellFont(language, 18));
}

// network_ is set first so the edit handlers act from now on. The records and settings are held by
// pointer and must outlive the window, because "Ok" and the edit handlers write into them. The
// names are cleared so a previous game's names are not reported again.
void TFormPw::prepareNetwork(GameKind kind, ClubRecords& records, TSettings& settings) {
    network_ = true;
    kind_ = kind;
    slot_ = gameModeNumber(kind, 0);
    records_ = &records;
    settings_ = &settings;
    playerName_.clear();
    opponentName_.clear();
    layOutNetwork();
    applyLanguage(settings.Language);
    applyNetworkLanguage(settings.Language);
    applyTheme(settings.Theme);
    fillNetwork();
    centreOnParent(this);
}

// The server is chosen; the port as last entered; the name the records keep
// for this kind of game, else the name entered last.
void TFormPw::fillNetwork() {
    // Drops any link left from an earlier ask that never completed, and makes "Ok" usable again.
    cancelPending();
    started_ = false;
    connectError_ = false;
    // Record names are read only for slots 1 to 10. Any other slot, or an empty kept name, falls
    // back to the last name stored in the settings.
    const QString kept = slot_ >= 1 && slot_ <= 10 ? shownName(records_->slots[slot_]) : QString();
    Edit1->setText(kept.isEmpty() ? settings_->PlayerName : kept);
    Edit1->setEnabled(true);
    Label1->setEnabled(true);
    Label3->setEnabled(true);
    Edit3->setEnabled(true);
    Edit3->setText(settings_->PeerPort);
    // setChecked does not emit clicked, so chooseRole is called directly to disable and empty the
    // address field.
    serverItem_->setChecked(true);
    chooseRole(true);
    Label4->clear();
    Label4->hide();
    setShownMode(true);
    Edit1->setFocus();
}

// Runs modally. The caller gets the link only if the handshake completed; otherwise it gets an
// empty pointer. Either way link_ is empty afterwards (moved out or reset), so the next call
// starts fresh.
std::unique_ptr<PeerLink> TFormPw::askNetwork(GameKind kind, ClubRecords& records,
                                              TSettings& settings) {
    prepareNetwork(kind, records, settings);
    exec();
    if (!started_)
        link_.reset();
    return std::move(link_);
}

// The server needs no address, so the field is disabled and emptied. The client sees the address
// last stored in the settings.
void TFormPw::chooseRole(bool server) {
    server_ = server;
    Label2->setEnabled(!server);
    Edit2->setEnabled(!server);
    Edit2->setText(server ? QString() : settings_->PeerAddress);
}

// Anything but digits and dots brings the last accepted address back.
void TFormPw::addressEdited(const QString& text) {
    // The handler stays connected outside network mode, where it returns at once.
    if (!network_)
        return;
    Label4->hide();
    // A rejected character restores settings_->PeerAddress, so the whole edit reverts to the last
    // stored address, not just the typed character.
    if (!onlyDigitsAndDots(text)) {
        Edit2->setText(settings_->PeerAddress);
        return;
    }
    // Only a client's non-empty text is stored. Clearing the field keeps the previous address in
    // the settings.
    if (!server_ && !text.isEmpty())
        settings_->PeerAddress = text;
}

void TFormPw::portEdited(const QString& text) {
    if (!network_)
        return;
    // Empty text passes and is stored, so the field can be cleared; the range check waits for
    // "Ok".
    if (!onlyDigits(text)) {
        Edit3->setText(settings_->PeerPort);
        return;
    }
    settings_->PeerPort = text;
}

bool TFormPw::isAddressShaped(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts)
        if (part.isEmpty() || part.size() > 3)
            return false;
    return true;
}

// "Ok" (or Enter in a field) in network mode.
void TFormPw::networkOk() {
    // While a listen or connect is pending, another "Ok" or Enter does nothing.
    if (pending_)
        return;
    quint16 port = 0;
    if (!networkEntriesAccepted(port))
        return;
    // The name is trimmed and cut to kPlayerNameMax before it is used and stored.
    const QString name = Edit1->text().trimmed().left(kPlayerNameMax);
    // Only a network tournament writes a new-player record into kNewPlayerSlot, passing an empty
    // second argument.
    if (kind_ == GameKind::NetworkTournament)
        records_->slots[kNewPlayerSlot] = newPlayerRecord(name, QString());
    settings_->PlayerName = name;
    // The entries are saved before the link starts, so they are kept even if listening fails.
    settings_->PeerPort = Edit3->text();
    if (!server_)
        settings_->PeerAddress = Edit2->text();
    playerName_ = name;
    startLink(port);
}

// A port outside 1 to 65535 cannot be listened on or connected to: it is
// refused like an empty one rather than cut to 16 bits.
bool TFormPw::networkEntriesAccepted(quint16& port) {
    // The fields are checked in order, and only the first failing one gets a message.
    if (Edit1->text().trimmed().isEmpty()) {
        showMessage(w::IncorrectName, Edit1);
        return false;
    }
    if (!server_ && !isAddressShaped(Edit2->text())) {
        showMessage(w::IncorrectIpAddress, Edit2);
        return false;
    }
    bool ok = false;
    // toUInt fails on empty text. "70000" converts but is refused as above 65535; "8080" gives
    // port 8080.
    const uint value = Edit3->text().toUInt(&ok);
    if (!ok || value < 1 || value > 65535) {
        showMessage(w::IncorrectPort, Edit3);
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

// Each attempt replaces link_ with a new link. Because the signals are connected with this as
// context, they stop reaching the window once it is destroyed. A failed listen drops the link,
// reports the error to errorSink_ when one is set, and leaves pending_ false, so "Ok" stays
// usable. For a client, connectTo gives no result here; Timer1 polls for connectFailed instead.
void TFormPw::startLink(quint16 port) {
    link_ = std::make_unique<PeerLink>();
    link_->setOwnName(playerName_);
    link_->setDiagonal(settings_->Diagonal);
    link_->setWelcomeTimeoutMs(welcomeTimeoutMs_);
    connect(link_.get(), &PeerLink::handshakeCompleted, this, [this] {
        // started_ is set before accept(), so done() keeps the link and askNetwork hands it out.
        started_ = true;
        pending_ = false;
        Timer1->stop();
        opponentName_ = link_->peerName();
        accept();
    });
    // This handler only sets a flag; Timer1Timer shows the message at its next tick.
    connect(link_.get(), &PeerLink::connectFailed, this, [this] { connectError_ = true; });
    // Cleared before the attempt so a failure from an earlier attempt is not shown.
    connectError_ = false;
    if (server_) {
        QString error;
        if (!link_->listen(port, &error)) {
            link_.reset();
            if (errorSink_)
                errorSink_(error);
            else
                QMessageBox::critical(this, windowTitle(), error);
            return;
        }
    } else {
        link_->connectTo(Edit2->text(), port);
        Timer1->start();
    }
    // Reached by a listening server and by a connecting client. "Ok" stays off until the handshake
    // completes or "Cancel" is pressed.
    pending_ = true;
    showMessage(w::WaitingForContender, Edit1);
    CButton1->setEnabled(false);
}

// "Cancel": a pending listen or connect stops and the window stays; with
// nothing pending the window closes without a game.
void TFormPw::CButton2Click() {
    // pending_ is set only by startLink, so the check on network_ keeps local mode out of this
    // path.
    if (network_ && pending_) {
        cancelPending();
        return;
    }
    reject();
}

// A link whose handshake has completed is kept, because askNetwork hands it to the caller.
// Everything else is reset so "Ok" can start a new attempt.
void TFormPw::cancelPending() {
    Timer1->stop();
    if (link_ && !started_)
        link_.reset();
    pending_ = false;
    connectError_ = false;
    CButton1->setEnabled(true);
    Label4->hide();
}

// The client's connect error is shown at the next second; "Ok" stays off
// until "Cancel".
void TFormPw::Timer1Timer() {
    // Runs every second while the client waits and returns until connectFailed has set the flag.
    // After the message, pending_ stays true; that keeps "Ok" off and makes the next "Cancel" call
    // cancelPending.
    if (!connectError_)
        return;
    Timer1->stop();
    if (link_)
        link_->close();
    showMessage(w::NoAccessibleGames, Edit2);
}

// Shows the interface addresses at once with no external one. If an external address page is set,
// it fetches that address asynchronously and redraws every field with it. interfaces is captured
// by value so the callback still has it after this method returns.
void TFormPw::CButton3Click() {
    const QStringList interfaces = listInterfaceAddresses();
    showOwnAddresses(ownAddressFields(interfaces, QString()));
    if (externalAddressPage_.isEmpty())
        return;
    fetchExternalAddress(QUrl(externalAddressPage_), this,
                         [this, interfaces](const QString& external) {
                             showOwnAddresses(ownAddressFields(interfaces, external));
                         });
}

void TFormPw::showOwnAddresses(const QStringList& fields) {
    // One field per entry, up to kOwnAddressFields. Entries past that are not shown, and unused
    // fields are hidden and emptied.
    for (int i = 0; i < kOwnAddressFields; ++i) {
        EditIP[i]->setVisible(i < fields.size());
        EditIP[i]->setText(i < fields.size() ? fields[i] : QString());
        EditIP[i]->setToolTip(QString());
    }
    // The tooltips are cleared first. With two or more entries, the last field gets "Loop" and the
    // one before it gets the external address page.
    if (fields.size() >= 2) {
        EditIP[fields.size() - 1]->setToolTip(QStringLiteral("Loop"));
        EditIP[fields.size() - 2]->setToolTip(externalAddressPage_);
    }
}

// Closing the window by any means while a listen or connect is pending
// closes the socket.
void TFormPw::done(int result) {
    // The handshake sets started_ before accept(), so a completed link survives. Any other close,
    // whether "Cancel", Escape, the close button or accept, cancels the pending attempt first.
    if (network_ && !started_)
        cancelPending();
    QDialog::done(result);
}

} // namespace talvern
