/*
 * Shows the write window: a card picture of the guest identity and score, with Send, Passport and
 * Close. send builds an entry from the guest identity, disables Send and Passport, and writes it.
 * sendAnswered re-enables Passport; on success it stores the place, marks the score as sent and
 * redraws the card, and on failure it re-enables Send and shows a warning. sending_ and sent_ stop
 * a score from being sent twice and keep the passport closed while a write is under way.
 */
#include "serverwrite.h"

#include "club/client/boardrequests.h"
#include "club/countrycombo.h"
#include "club/world/passport.h"
#include "club/world/worldparts.h"
#include "core/words.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace talvern {

namespace {
constexpr QSize kWindowSize(335, 530);
constexpr int kCardTop = 66;
} // namespace

TFormServerWrite::TFormServerWrite(TSettings& settings, const QUrl& page, int score,
                                   QWidget* parent)
    : QDialog(parent), settings_(settings), page_(page), score_(score) {
    setObjectName(QStringLiteral("FormServerWrite"));
    setModal(true);
    setFixedSize(kWindowSize);
    createControls();
    applyLanguage(settings.Language);
    // Send starts enabled only with a green nickname lamp and a city lamp that accepts. After the
    // passport, openPassport uses lampAccepts for both lamps.
    drawCard();
    Button1->setEnabled(guestNickLamp(settings_) == Lamp::Green &&
                        lampAccepts(guestCityLamp(settings_)));
    centreOnParent(this);
}

void TFormServerWrite::createControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWindowSize.width(), 60);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(QRect(QPoint(10, kCardTop), CardSize));
    const char* names[] = {"Button1", "Button2", "Button3"};
    StyledButton** buttons[] = {&Button1, &Button2, &Button3};
    // Places three buttons 99 wide at x 10, 118 and 226, at y 482, which is 16 pixels under the
    // card's bottom at 466.
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = new StyledButton(this);
        (*buttons[i])->setObjectName(QLatin1String(names[i]));
        (*buttons[i])->setGeometry(10 + i * 108, kCardTop + CardSize.height() + 16, 99, 36);
    }
    connect(Button1, &StyledButton::activated, this, &TFormServerWrite::send);
    connect(Button2, &StyledButton::activated, this, &TFormServerWrite::openPassport);
    connect(Button3, &StyledButton::activated, this, &QDialog::accept);
}

void TFormServerWrite::applyLanguage(int language) {
    const QString heading = QStringLiteral("World Top Ten");
    setWindowTitle(heading);
    Image1->setPixmap(QPixmap::fromImage(headingStrip(Image1->size(), settings_.Theme, heading)));
    Button1->setText(wordText(w::Send, language));
    Button2->setText(wordText(w::Passport, language));
    Button3->setText(wordText(w::Close, language));
    const TThemeColours& colours = themeColours(settings_.Theme);
    for (StyledButton* b : {Button1, Button2, Button3})
        prepareButton(b, colours, comicPixels(18));
}

// Redraws the card from the settings each time, so it shows the passport's latest values. The
// place lines appear only once a successful send has set place_, which starts at -1.
void TFormServerWrite::drawCard() {
    const int lang = settings_.Language;
    card_.reset(CardSize, pictureBackground(settings_.Theme), QStringLiteral("GSvitokSm"));
    card_.centred(63, kAqua, wordText(w::Nick, lang));
    card_.sexIcon(149, 93, settings_.GuestSex);
    card_.centred(113, kYellow, settings_.GuestNick);
    card_.centred(150, kAqua,
                  wordText(w::Country, lang) + QStringLiteral(" & ") + wordText(w::City, lang));
    card_.flag(150, 180, settings_.GuestCountry);
    card_.centred(195, kYellow, settings_.GuestCity);
    card_.centred(232, kAqua, wordText(w::YourScore, lang) + u':');
    card_.centred(254, kYellow, QString::number(score_));
    if (place_ >= 0) {
        card_.centred(290, kAqua, wordText(w::YourPlace, lang) + u':');
        card_.centred(312, kYellow, QString::number(place_));
    }
    Image2->setPixmap(QPixmap::fromImage(card_.image()));
}

void TFormServerWrite::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show can open the passport. The zero-delay timer opens it after the show
    // event has returned, not inside it.
    if (!firstShow_)
        return;
    firstShow_ = false;
    // An identity not chosen yet: the passport at once, over this window.
    if (settings_.GuestNick == QLatin1String(kFirstGuestNick))
        QTimer::singleShot(0, this, &TFormServerWrite::openPassport);
}

void TFormServerWrite::send() {
    // Returns at once while a send is under way, after a score has been sent, or when Send is
    // disabled.
    if (sending_ || sent_ || !Button1->isEnabled())
        return;
    sending_ = true;
    // Send and Passport stay disabled until sendAnswered runs.
    for (StyledButton* b : {Button1, Button2})
        b->setEnabled(false);
    TFynRecord e = guestEntry(settings_, recordboard::OwnResults, score_);
    e.R09 = e.R10 = QStringLiteral("#");
    club::writeEntry(page_, e, this,
                     [this](const club::Result<qint64>& r) { sendAnswered(r.ok, r.value); });
}

// Passport comes back in either case, but Send comes back only on failure, so a score that was
// written cannot be sent again. The place from the answer is narrowed to int.
void TFormServerWrite::sendAnswered(bool ok, qint64 place) {
    sending_ = false;
    Button2->setEnabled(true);
    if (ok) {
        place_ = int(place);
        sent_ = true;
        drawCard();
    } else {
        Button1->setEnabled(true);
        ShowAttention(this, wordText(w::UnableToWriteResult, settings_.Language));
    }
    Q_EMIT sendFinished(ok);
}

void TFormServerWrite::openPassport() {
    if (sending_)
        return;
    talvern::openPassport(settings_, this);
    drawCard();
    // Enables Send only when nothing has been sent and both lamps accept the identity the passport
    // left.
    Button1->setEnabled(!sent_ && lampAccepts(guestNickLamp(settings_)) &&
                        lampAccepts(guestCityLamp(settings_)));
}

void TFormServerWrite::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(settings_.Theme));
}

} // namespace talvern
