/*
 * Runs the world tournament lobby. It reads the player's account and lists the club's tables. It
 * lets the player either publish an own table and listen on a port, or join another table by
 * connecting to its address. It closes with a PeerLink once a handshake completes. begin() opens
 * it. state_ moves from Opening to Browsing, then to OwnTable or Joining, then to Connected.
 * pending_ marks a table or join in progress and blocks closing, and busy_ marks a club request in
 * flight. takeLink hands the connection out, and the account and top ten windows open modally from
 * here.
 */
#include "ftour.h"

#include "facreate.h"
#include "playerpanel.h"
#include "tourclient.h"
#include "tourtop10.h"

#include "club/localparts.h"
#include "core/words.h"
#include "net/addresses/ownaddresses.h"
#include "net/peer/peerlink.h"
#include "records/clubaddress.h"
#include "records/settings.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/namedwidget.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace talvern {

using namespace tour;

namespace {

constexpr QSize kWindowSize(640, 560);
constexpr int kHeadingHeight = 56;
constexpr int kPortMaxTyped = 10;
constexpr QRgb kStatusColour = qRgb(200, 0, 0);

// QChar::isDigit also accepts non-ASCII digits, which the second test refuses. Empty text passes.
bool onlyDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

TFTour::TFTour(TourClient& tour, TSettings& settings, QWidget* parent)
    : QDialog(parent), tour_(tour), settings_(settings) {
    setObjectName(QStringLiteral("FTour"));
    setModal(true);
    createControls();
    layOut();
    applyLanguage();
}

TFTour::~TFTour() = default;

void TFTour::createControls() {
    LabelTa = makeNamed<QLabel>(this, QStringLiteral("LabelTa"));
    for (int i = 0; i < kTableCount; ++i) {
        // Buttons are named with two-digit numbers: ButtonT01, ButtonT02 and so on.
        ButtonT[i] = makeNamed<StyledButton>(
            this, QStringLiteral("ButtonT%1").arg(i + 1, 2, 10, QChar(u'0')));
        // i is captured, so each button joins the list entry at its own index.
        connect(ButtonT[i], &StyledButton::activated, this, [this, i] { joinTable(i); });
    }
    ButtonNew = makeNamed<StyledButton>(this, QStringLiteral("ButtonNew"));
    LabelWe = makeNamed<QLabel>(this, QStringLiteral("LabelWe"));
    LabelPort = makeNamed<QLabel>(this, QStringLiteral("LabelPort"));
    EditPort = makeNamed<QLineEdit>(this, QStringLiteral("EditPort"));
    LabelIP = makeNamed<QLabel>(this, QStringLiteral("LabelIP"));
    for (int i = 0; i < 6; ++i) {
        EditIP[i] = makeNamed<QLineEdit>(this, QStringLiteral("EditIP%1").arg(i + 1));
        EditIP[i]->setReadOnly(true);
        // The address fields are read-only; the event filter turns a click on one into choosing
        // that address.
        EditIP[i]->installEventFilter(this);
    }
    LabelInf = makeNamed<QLabel>(this, QStringLiteral("LabelInf"));
    LabelPl = makeNamed<QLabel>(this, QStringLiteral("LabelPl"));
    SG = new TourPlayerPanel(this);
    ButtonAc = makeNamed<StyledButton>(this, QStringLiteral("ButtonAc"));
    ButtonTop = makeNamed<StyledButton>(this, QStringLiteral("ButtonTop"));
    ButtonUp = makeNamed<StyledButton>(this, QStringLiteral("ButtonUp"));
    ButtonOk = makeNamed<StyledButton>(this, QStringLiteral("ButtonOk"));
    Image3 = makeNamed<QLabel>(this, QStringLiteral("Image3"));
    // Image3 works as the help button through the event filter.
    Image3->installEventFilter(this);
    Image3->setCursor(Qt::PointingHandCursor);
    Timer1 = new QTimer(this);
    // Ticks once a second during a join; Timer1Timer acts only once a connect failure has been
    // flagged.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFTour::Timer1Timer);
    connect(EditPort, &QLineEdit::textEdited, this, &TFTour::portEdited);
    connect(ButtonNew, &StyledButton::activated, this, &TFTour::ButtonNewClick);
    connect(ButtonAc, &StyledButton::activated, this, &TFTour::ButtonAcClick);
    connect(ButtonTop, &StyledButton::activated, this, &TFTour::ButtonTopClick);
    connect(ButtonUp, &StyledButton::activated, this, &TFTour::ButtonUpClick);
    connect(ButtonOk, &StyledButton::activated, this, &TFTour::reject);
}

// Tables on the left, the player and the own table on the right, the
// buttons along the bottom.
void TFTour::layOut() {
    setFixedSize(kWindowSize);
    const int top = kHeadingHeight + 6;
    LabelTa->setGeometry(15, top, 230, 22);
    for (int i = 0; i < kTableCount; ++i)
        ButtonT[i]->setGeometry(15, top + 26 + i * 34, 230, 30);
    constexpr int kRight = 265;
    LabelPl->setGeometry(kRight, top, 120, 22);
    SG->setGeometry(kRight, top + 26, 360, 6 * 30);
    LabelIP->setGeometry(kRight, top + 214, 200, 22);
    for (int i = 0; i < 6; ++i)
        EditIP[i]->setGeometry(kRight + (i % 3) * 122, top + 238 + (i / 3) * 30, 116, 26);
    LabelPort->setGeometry(kRight, top + 306, 60, 24);
    EditPort->setGeometry(kRight + 62, top + 304, 90, 26);
    LabelWe->setGeometry(kRight + 170, top + 298, 190, 40);
    ButtonNew->setGeometry(kRight, top + 344, 240, 36);
    Image3->setGeometry(kRight + 324, top + 344, 36, 36);
    LabelInf->setGeometry(15, top + 392, width() - 30, 24);
    LabelInf->setAlignment(Qt::AlignCenter);
    const int bottom = height() - 50;
    // Four equal buttons share the width minus the margins and three 10-pixel gaps: (640 − 30 −
    // 30) / 4 = 145.
    const int w = (width() - 30 - 3 * 10) / 4;
    StyledButton* const row[] = {ButtonAc, ButtonTop, ButtonUp, ButtonOk};
    for (int i = 0; i < 4; ++i)
        row[i]->setGeometry(15 + i * (w + 10), bottom, w, 36);
}

void TFTour::applyLanguage() {
    const int l = settings_.Language;
    const auto colon = [l](const Word& word) { return wordText(word, l) + QLatin1Char(':'); };
    setWindowTitle(wordText(w::Statistics, l));
    LabelTa->setText(wordText(w::SitAtTable, l));
    ButtonNew->setText(wordText(w::CreateTable, l));
    LabelWe->setText(wordText(w::TimeForReflection, l) + QLatin1Char('\n') + QStringLiteral("5 ") +
                     wordText(w::Minutes, l));
    LabelPort->setText(colon(w::Port));
    LabelIP->setText(colon(w::MyIpAddresses));
    LabelPl->setText(colon(w::You));
    ButtonTop->setText(wordText(w::TopTenButton, l));
    ButtonUp->setText(wordText(w::RefreshTables, l));
    ButtonOk->setText(wordText(w::Close, l));
    ButtonAc->setText(wordText(w::CreateTournamentAccount, l));
    Image3->setToolTip(wordText(w::Help, l));
    Image3->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("Help48"), {36, 36}))
                          .scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const TThemeColours& colours = themeColours(settings_.Theme);
    const QFont text = cellFont(l, 15);
    for (QLabel* label : {LabelTa, LabelWe, LabelPort, LabelIP, LabelPl}) {
        label->setFont(text);
        setTextColour(label, colours.TextColour);
    }
    QFont status = cellFont(l, 15);
    status.setBold(true);
    LabelInf->setFont(status);
    setTextColour(LabelInf, kStatusColour);
    for (StyledButton* b : ButtonT)
        prepareButton(b, colours, cellFont(l, 15));
    for (StyledButton* b : {ButtonNew, ButtonAc, ButtonTop, ButtonUp, ButtonOk})
        prepareButton(b, colours, cellFont(l, 17));
    SG->setFont(cellFont(l, 14));
}

// ---- Opening -------------------------------------------------------------------

void TFTour::begin() {
    // Resets the choice to the first address and keeps the lobby disabled until the account read
    // answers. open() returns at once, so the account request is sent with the window already
    // showing.
    chosen_ = 1;
    pending_ = false;
    state_ = State::Opening;
    EditPort->setMaxLength(kPortMaxTyped);
    EditPort->setText(settings_.PeerPort);
    setStatus(QString());
    setLobbyEnabled(false);
    ButtonOk->setEnabled(true);
    listAddresses();
    centreOnParent(this);
    open();
    tour_.readAccount(this, [this](AccountRead r) { accountRead(r); });
}

void TFTour::accountRead(AccountRead result) {
    const int l = settings_.Language;
    if (result == AccountRead::NoAnswer) {
        ShowAttention(this, wordText(w::ServerDoesNotRespond, l));
        // state_ becomes Browsing before reject(), so done() does not take the Connected path.
        state_ = State::Browsing;
        reject();
        return;
    }
    state_ = State::Browsing;
    ButtonAc->setText(
        wordText(tour_.valid() ? w::MyTournamentAccount : w::CreateTournamentAccount, l));
    setLobbyEnabled(true);
    fillPanel();
    showTables(tour_.valid());
}

void TFTour::fillPanel() {
    const int l = settings_.Language;
    QStringList left;
    for (const Word* word :
         {&w::Nick, &w::Rating, &w::Place, &w::NumberOfGames, &w::Registration, &w::LastGame})
        left << wordText(*word, l) + QLatin1Char(':');
    // Without a valid account, only the left column of captions is shown.
    if (!tour_.valid()) {
        SG->setTexts(left, {});
        return;
    }
    const TFynTour& a = tour_.account();
    // The place stays empty until readPlace answers. A negative place is then shown as the
    // no-connection word.
    SG->setTexts(left, {a.Nick, ratingText(a.Rating), QString(), QString::number(a.Sessions),
                        a.Date1, a.Date2});
    // left and l are copied into the callback because it runs after fillPanel has returned.
    tour_.readPlace(this, [this, left, l](qint64 place) {
        const TFynTour& a = tour_.account();
        SG->setTexts(left, {a.Nick, ratingText(a.Rating),
                            place >= 0 ? QString::number(place) : wordText(w::NoConnect, l),
                            QString::number(a.Sessions), a.Date1, a.Date2});
    });
}

void TFTour::showTables(bool enabled) {
    tour_.listTables(this, [this, enabled](const TableList& list) {
        // On a failed list, only the first button shows the no-connection word; the other buttons
        // and tables_ keep their previous contents.
        if (!list.ok) {
            ButtonT[0]->setText(wordText(w::NoConnect, settings_.Language));
            return;
        }
        tables_ = list;
        for (int i = 0; i < kTableCount; ++i) {
            const TFynTable& t = list.tables[i];
            // An occupied entry shows "nick : rating". It is enabled only when the caller allows
            // it and nothing is pending.
            ButtonT[i]->setText(t.occupied() ? t.Nick + QStringLiteral(" : ") + ratingText(t.Rating)
                                             : QString());
            ButtonT[i]->setEnabled(t.occupied() && enabled && !pending_);
        }
    });
}

// As the setup window of the direct game: the interface addresses at once,
// then the address the club sees (the one a player behind a router
// publishes), each field with its hint.
void TFTour::listAddresses() {
    // When test addresses are set, they replace the whole lookup.
    if (!testAddresses_.isEmpty()) {
        showAddresses(testAddresses_);
        return;
    }
    const QStringList interfaces = listInterfaceAddresses();
    // The interface fields are shown at once with no external address, then redrawn when the
    // external address arrives. Without a configured page, only the interfaces are shown.
    showAddresses(ownAddressFields(interfaces, QString()));
    const QString page = clubConfig().externalAddressUrl;
    if (page.isEmpty())
        return;
    fetchExternalAddress(QUrl(page), this, [this, interfaces](const QString& external) {
        showAddresses(ownAddressFields(interfaces, external));
    });
}

void TFTour::showAddresses(const QStringList& fields) {
    for (int i = 0; i < 6; ++i) {
        EditIP[i]->setText(fields.value(i));
        EditIP[i]->setToolTip(QString());
    }
    // The last filled field gets the tooltip "Loop", and the one before it gets the external
    // address page.
    if (fields.size() >= 2 && testAddresses_.isEmpty()) {
        EditIP[fields.size() - 1]->setToolTip(QStringLiteral("Loop"));
        EditIP[fields.size() - 2]->setToolTip(clubConfig().externalAddressUrl);
    }
    // chosen_ counts from 1. It falls back to 1 when it points past the fields or at an empty one,
    // e.g. 4 with three fields gives 1.
    if (chosen_ > fields.size() || fields.value(chosen_ - 1).isEmpty())
        chosen_ = 1;
    drawChosenAddress();
}

void TFTour::drawChosenAddress() {
    const QColor field(themeColours(settings_.Theme).FieldColour);
    for (int i = 0; i < 6; ++i) {
        QPalette p = EditIP[i]->palette();
        // The chosen field is drawn white and the others in the theme's field colour.
        p.setColor(QPalette::Base, i + 1 == chosen_ ? QColor(Qt::white) : field);
        EditIP[i]->setPalette(p);
    }
}

bool TFTour::eventFilter(QObject* watched, QEvent* event) {
    // A click on a non-empty, enabled field chooses it. The event is still passed on to the base
    // class.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 6; ++i)
            if (watched == EditIP[i] && !EditIP[i]->text().isEmpty() && EditIP[i]->isEnabled()) {
                chosen_ = i + 1;
                drawChosenAddress();
            }
        if (watched == Image3)
            helpClicked();
    }
    return QDialog::eventFilter(watched, event);
}

// Everything but the table buttons, whose state follows the list.
void TFTour::setLobbyEnabled(bool on) {
    // New needs an account. A table button needs an account and a real entry, one that is neither
    // empty nor the no-connection word.
    const bool account = tour_.valid();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ButtonUp, ButtonOk, ButtonAc, ButtonTop, EditPort})
        w->setEnabled(on);
    ButtonNew->setEnabled(on && account);
    for (StyledButton* b : ButtonT)
        b->setEnabled(on && account && !b->text().isEmpty() &&
                      b->text() != wordText(w::NoConnect, settings_.Language));
}

void TFTour::setStatus(const QString& text) {
    LabelInf->setText(text);
    LabelInf->setVisible(!text.isEmpty());
}

void TFTour::portEdited(const QString& text) {
    // An invalid edit reverts to the stored port. The setting changes only for all-digit text of
    // up to ten characters; the 1–65535 range is checked only when a table is created.
    if (!onlyDigits(text) || text.size() > kPortMaxTyped) {
        EditPort->setText(settings_.PeerPort);
        return;
    }
    settings_.PeerPort = text;
}

// ---- The own table ---------------------------------------------------------------

void TFTour::ButtonNewClick() {
    // The same button withdraws the own table while it waits, or creates one when nothing is
    // pending or busy. During a join it does nothing.
    if (pending_ && state_ == State::OwnTable)
        withdrawTable();
    else if (!pending_ && !busy_)
        createTable();
}

void TFTour::createTable() {
    bool ok = false;
    // toUInt fails on empty text. "70000" parses but exceeds 65535, so it also gets the
    // invalid-port message.
    const uint port = EditPort->text().toUInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        setStatus(wordText(w::TablePortInvalid, settings_.Language));
        return;
    }
    // chosen_ counts from 1, hence the minus one.
    const QString ip = EditIP[chosen_ - 1]->text();
    if (ip.isEmpty()) {
        setStatus(wordText(w::TableAddressMissing, settings_.Language));
        return;
    }
    const TFynTour& a = tour_.account();
    TFynTable own;
    own.Nick = a.Nick;
    own.Rating = a.Rating;
    own.Key = a.Key;
    own.Ip = ip;
    own.Port = static_cast<int>(port);
    // The lobby stays disabled until the club answers the publish request.
    busy_ = true;
    setLobbyEnabled(false);
    tour_.publishTable(own, this, [this, own](bool done) { tablePublished(done, own); });
}

void TFTour::tablePublished(bool ok, const TFynTable& own) {
    busy_ = false;
    if (!ok) {
        setLobbyEnabled(true);
        ShowAttention(this, wordText(w::CouldNotCreateTable, settings_.Language));
        return;
    }
    // After publishing, the whole lobby is disabled except New, which now reads Cancel.
    setLobbyEnabled(false);
    ButtonNew->setEnabled(true);
    ButtonNew->setText(wordText(w::Cancel, settings_.Language));
    state_ = State::OwnTable;
    pending_ = true;
    // showTables(false) keeps every table button disabled while the own table waits.
    showTables(false);
    startLink();
    setStatus(wordText(w::WaitingForContender, settings_.Language));
    QString error;
    if (!link_->listen(static_cast<quint16>(own.Port), &error))
        ShowAttention(this, error); // the table stays; "Cancel" withdraws it
}

void TFTour::startLink() {
    // The nickname is cut to kPlayerNameMax and also stored as the settings' player name.
    ownName_ = tour_.account().Nick.left(kPlayerNameMax);
    settings_.PlayerName = ownName_;
    connectError_ = false;
    // Each start builds a fresh PeerLink, destroying any earlier one.
    link_ = std::make_unique<PeerLink>();
    link_->setOwnName(ownName_);
    link_->setDiagonal(true);
    link_->setWorldTournament(true, static_cast<int>(tour_.account().Rating));
    link_->setWelcomeTimeoutMs(joinTimeLimitMs_);
    connect(link_.get(), &PeerLink::handshakeCompleted, this, &TFTour::handshakeCompleted);
    // A failure only sets the flag; the next Timer1 tick acts on it, at most about a second later.
    connect(link_.get(), &PeerLink::connectFailed, this, [this] { connectError_ = true; });
}

void TFTour::withdrawTable() {
    // Resetting link_ destroys the PeerLink before the table is removed at the club.
    link_.reset();
    tour_.removeTable();
    pending_ = false;
    state_ = State::Browsing;
    ButtonNew->setText(wordText(w::CreateTable, settings_.Language));
    setStatus(QString());
    setLobbyEnabled(true);
    showTables(true);
}

// ---- Joining ---------------------------------------------------------------------

void TFTour::joinTable(int n) {
    if (pending_ || busy_)
        return;
    if (!tour_.valid()) {
        // "Refresh" shows the occupied tables to a player without an account.
        ShowAttention(this, wordText(w::CreateTournamentAccountFirst, settings_.Language));
        return;
    }
    busy_ = true;
    setLobbyEnabled(false);
    tour_.listTables(this, [this, n](const TableList& list) { joinListed(n, list); });
}

void TFTour::joinListed(int n, const TableList& list) {
    busy_ = false;
    const int l = settings_.Language;
    setLobbyEnabled(true);
    if (!list.ok) {
        setStatus(wordText(w::LostConnectionWithServer, l));
        return;
    }
    // The table shown at n must still be there: an empty entry, or another
    // player's table that moved up into its place, is not joined.
    const QString shown = tables_.tables[n].Nick;
    tables_ = list;
    const TFynTable& t = list.tables[n];
    if (!t.occupied() || t.Nick != shown) {
        showTables(tour_.valid());
        ShowAttention(this, wordText(w::TableGoneOrConnectionLost, l));
        return;
    }
    if (t.Port < 1 || t.Port > 65535) { // nobody can listen there
        ShowAttention(this, wordText(w::NoAccessibleGames, l));
        return;
    }
    state_ = State::Joining;
    pending_ = true;
    peerRating_ = t.Rating;
    startLink();
    // The timer starts after connecting, so a failure reported by connectFailed is picked up on
    // its next tick.
    link_->connectTo(t.Ip, static_cast<quint16>(t.Port));
    setStatus(wordText(w::WaitingForContender, l));
    setLobbyEnabled(false);
    showTables(false);
    Timer1->start();
}

// A connection that failed, or a table that accepted and never answered
// within our time limit, brings the lobby back.
void TFTour::Timer1Timer() {
    // Ticks without an error do nothing; the timer runs on until a handshake or an error.
    if (!connectError_)
        return;
    Timer1->stop();
    link_.reset();
    pending_ = false;
    state_ = State::Browsing;
    setStatus(QString());
    setLobbyEnabled(true);
    showTables(true);
    ShowAttention(this, wordText(w::NoAccessibleGames, settings_.Language));
}

void TFTour::handshakeCompleted() {
    Timer1->stop();
    // As server (own table), the peer's rating comes from the handshake, with 1000 when it sent
    // none. As client, it was already taken from the table list in joinListed.
    if (link_->role() == PeerLink::Role::Server)
        peerRating_ = link_->peerRating().value_or(1000);
    // pending_ is cleared before accept(), because done() refuses every close while it is set.
    pending_ = false;
    state_ = State::Connected;
    accept();
}

std::unique_ptr<PeerLink> TFTour::takeLink() {
    // The link leaves the window only when started() holds; otherwise the caller gets nullptr and
    // link_ stays here.
    return started() ? std::move(link_) : nullptr;
}

// Closing: refused while a table or a join is pending; after a handshake the
// server's table goes and the coming game is charged as lost in advance.
void TFTour::done(int result) {
    // While a table or join is pending, Close, reject and accept are all ignored.
    if (pending_)
        return;
    if (state_ == State::Connected) {
        // Only the side that published the table removes it. Both sides charge in advance with the
        // peer's rating.
        if (link_ && link_->role() == PeerLink::Role::Server)
            tour_.removeTable();
        tour_.chargeInAdvance(peerRating_);
    }
    // The timer is stopped on every close that goes through.
    Timer1->stop();
    QDialog::done(result);
}

// ---- The other buttons -------------------------------------------------------------

void TFTour::ButtonAcClick() {
    const bool before = tour_.valid();
    // The account window runs nested and modal on the same TourClient, so any new account is
    // visible here afterwards.
    TFAcCreate window(tour_, settings_.Language, settings_.Theme, this);
    window.run();
    const int l = settings_.Language;
    ButtonAc->setText(
        wordText(tour_.valid() ? w::MyTournamentAccount : w::CreateTournamentAccount, l));
    // The panel and tables are refreshed only when the account has just become valid.
    if (!before && tour_.valid()) {
        fillPanel();
        setLobbyEnabled(true);
        showTables(true);
    }
}

void TFTour::ButtonTopClick() {
    TFormTourTop10 top(tour_, settings_.Language, settings_.Theme, this);
    top.exec();
}

// The tables of every occupied table are enabled, with an account or not.
void TFTour::ButtonUpClick() {
    // Refresh reloads the panel, the tables (enabled) and the own addresses.
    fillPanel();
    showTables(true);
    listAddresses();
}

void TFTour::helpClicked() {
    // The club's help page at its section on router port forwarding, which
    // is what a table's owner needs.
    QUrl page(clubConfig().helpUrl);
    page.setFragment(QStringLiteral("ports"));
    QDesktopServices::openUrl(page);
}

void TFTour::paintEvent(QPaintEvent*) {
    const TThemeColours& colours = themeColours(settings_.Theme);
    // The background gradient is painted first, then the tournament title is centred in the
    // heading band.
    paintDialogGradient(this, colours);
    QPainter p(this);
    p.setFont(cellFont(settings_.Language, 28));
    p.setPen(QColor(colours.HeadingColour));
    p.drawText(QRect(0, 6, width(), kHeadingHeight - 6), Qt::AlignCenter,
               wordText(w::WorldTournamentTitle, settings_.Language));
}

} // namespace talvern
