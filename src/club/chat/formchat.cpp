/*
 * Shows a board's chat entries as one drawn picture and posts new lines to the same board. Showing
 * the dialog applies language and theme, reads the board and starts Timer1. Each tick re-checks
 * the guest nick and city lamps, shows Image3 again and rereads. Sending first reads the board to
 * number the message one above entry 0's Score, then writes a guest entry. sending_ blocks
 * overlapping sends, and sendEnded reports each outcome.
 */
#include "formchat.h"

#include "club/client/boardrequests.h"
#include "club/world/passport.h"
#include "club/world/worldparts.h"
#include "core/textcheck.h"
#include "core/words.h"
#include "records/settings.h"
#include "ui/attentionwindow.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

namespace talvern {

namespace chat {

namespace {

constexpr QRgb kMaroon = qRgb(128, 0, 0);
constexpr QRgb kRedText = qRgb(255, 0, 0);
constexpr QRgb kNavyText = qRgb(0, 0, 128);
// Each slot holds two bands of half its height: an upper one for the entry's heading line and a
// lower one for its message.
constexpr int kBand = kSlotHeight / 2;

// Fades from `from` at the top to white at the bottom. The outline is shrunk by one pixel so its
// right and bottom edges stay inside the band.
void drawBand(QPainter& p, int top, QRgb from, QRgb outline) {
    const QRect band(0, top, kPictureSize.width(), kBand);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, QColor(from));
    g.setColorAt(1, Qt::white);
    p.fillRect(band, g);
    p.setPen(QColor(outline));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.adjusted(0, 0, -1, -1));
}

// The top line holds the Score with a dot, the flag, the R07 sex icon, then city, R09, R08 and
// nick. The line at y + 29 falls in the lower band and shows R10.
void drawEntry(DrawnPicture& picture, const TFynRecord& e, int y) {
    picture.text(5, y + 4, kRedText, QString::number(e.Score) + QLatin1Char('.'));
    picture.flag(60, y + 6, e.Country);
    picture.sexIcon(80, y + 4, e.R07);
    picture.text(105, y + 4, kMaroon,
                 e.City + QStringLiteral(" : ") + recordboard::shownText(e.R09) + QLatin1Char(' ') +
                     e.R08 + QStringLiteral(" : ") + e.Nick);
    picture.text(5, y + 29, kNavyText, recordboard::shownText(e.R10));
}

QImage emptySlots() {
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int s = 0; s < kSlots; ++s) {
        drawBand(p, s * kSlotHeight, qRgb(255, 200, 200), kMaroon);
        drawBand(p, s * kSlotHeight + kBand, qRgb(200, 200, 255), kNavyText);
    }
    return image;
}

} // namespace

// When ok is false, the empty slots get a centred "No Connect" and entries are ignored. Entry n,
// counting from 1, goes to slot kSlots - n, so entries[0] fills the bottom slot and later entries
// go upward. Entries past kSlots are dropped, and empty ones leave their slot blank.
QImage drawChat(const QList<TFynRecord>& entries, bool ok) {
    DrawnPicture picture;
    picture.image() = emptySlots();
    if (!ok) {
        picture.centred(4, kRedText, QStringLiteral("No Connect"));
        return picture.image();
    }
    for (int n = 1; n <= kSlots && n <= entries.size(); ++n) {
        const TFynRecord& e = entries[n - 1];
        if (!e.isEmpty())
            drawEntry(picture, e, kSlotHeight * (kSlots - n));
    }
    return picture.image();
}

// Joins the locale's long time, short date and the entry word with '_'. Any character that
// isAllowedTextChar rejects, except ':' and '/', becomes '_', and the result is cut to kInfoMax
// characters.
QString informationField(const QDateTime& now, const QLocale& locale) {
    QString info = locale.toString(now.time(), QLocale::LongFormat) + QLatin1Char('_') +
                   locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char('_') +
                   recordboard::entryWord(QStringLiteral("Talvern"));
    for (QChar& c : info)
        if (c != u':' && c != u'/' && !isAllowedTextChar(c))
            c = u'_';
    return info.left(kInfoMax);
}

} // namespace chat

TFormChat::TFormChat(TSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("FormChat"));
    setModal(true);
    createControls();
    layOut();
    // Starts as empty slots, with no "No Connect", until the first read finishes.
    picture_ = chat::drawChat({}, true);
    // The timer starts only in showEvent.
    Timer1.setInterval(chat::kTickMs);
    connect(&Timer1, &QTimer::timeout, this, &TFormChat::Timer1Timer);
}

void TFormChat::createControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    // Routes clicks on Image3 to eventFilter.
    Image3->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(chat::kMessageMax);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormChat::sendMessage);
    Button3 = new StyledButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setText(QStringLiteral(">"));
    connect(Button3, &StyledButton::activated, this, &TFormChat::sendMessage);
    Button1 = new StyledButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &StyledButton::activated, this, &QDialog::reject);
    Button2 = new StyledButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &StyledButton::activated, this, &TFormChat::Button2Click);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Both check boxes are created and captioned but kept hidden.
    CheckBox1->hide();
    CheckBox2 = new QCheckBox(this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->hide();
}

// The dialog is the picture width plus 10-pixel margins. Edit1 leaves room for the 34-pixel send
// button on the right, and the two bottom buttons each take half the width minus the margin.
void TFormChat::layOut() {
    constexpr int m = 10;
    const int width = chat::kPictureSize.width() + 2 * m;
    Image1->setGeometry(m, 4, 48, 48);
    Heading->setGeometry(m + 56, 4, 500, 48);
    Image3->setGeometry(width - m - 24, 14, 24, 24);
    Image2->setGeometry(m, 56, chat::kPictureSize.width(), chat::kPictureSize.height());
    const int lineTop = Image2->geometry().bottom() + 8;
    Edit1->setGeometry(m, lineTop, chat::kPictureSize.width() - 40, 26);
    Button3->setGeometry(width - m - 34, lineTop, 34, 26);
    const int buttonTop = lineTop + 34;
    const int half = (chat::kPictureSize.width() - m) / 2;
    Button2->setGeometry(m, buttonTop, half, 32);
    Button1->setGeometry(width - m - half, buttonTop, half, 32);
    setFixedSize(width, buttonTop + 32 + m);
}

void TFormChat::applyLanguage() {
    const int lang = settings_.Language;
    const TThemeColours& colours = themeColours(settings_.Theme);
    setWindowTitle(wordText(w::FynGamesChat, lang));
    Heading->setText(wordText(w::FynGamesChat, lang));
    Heading->setFont(comicPixels(30, true));
    QPalette palette = Heading->palette();
    palette.setColor(QPalette::WindowText, QColor(colours.HeadingColour));
    Heading->setPalette(palette);
    Image1->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("GChat048"), {48, 48})));
    Image3->setPixmap(
        QPixmap::fromImage(loadPicture(QStringLiteral("GChat048"), {48, 48})
                               .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Button1->setText(wordText(w::Close, lang));
    Button2->setText(wordText(w::Passport, lang));
    CheckBox1->setText(wordText(w::LastMessageAtBottom, lang));
    CheckBox2->setText(wordText(w::OpenOnNewMessage, lang));
    for (StyledButton* b : {Button1, Button2, Button3})
        prepareButton(b, colours, comicPixels(20));
}

void TFormChat::showEvent(QShowEvent* event) {
    // Texts and the lamp check are set before showing. The last picture appears at once, and then
    // a fresh read is started along with the timer.
    applyLanguage();
    enableLineByLamps();
    Image3->show();
    Image2->setPixmap(QPixmap::fromImage(picture_));
    QDialog::showEvent(event);
    readMessages();
    Timer1.start();
}

void TFormChat::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(settings_.Theme));
}

bool TFormChat::eventFilter(QObject* watched, QEvent* event) {
    // A press on Image3 hides it and is consumed there.
    if (watched == Image3 && event->type() == QEvent::MouseButtonPress) {
        Image3->hide();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QUrl TFormChat::boardPage() const {
    return QUrl(settings_.TopTenUrl);
}

void TFormChat::readMessages() {
    club::readBoard(
        boardPage(), recordboard::Chat, this,
        [this](const club::Result<club::BoardEntries>& r) { showMessages(r.ok, r.value); });
}

void TFormChat::showMessages(bool ok, const QList<TFynRecord>& entries) {
    // readings_ counts every finished read, failed ones too. entries_ changes only on success,
    // while the picture is redrawn either way, so a failed read shows "No Connect".
    ++readings_;
    if (ok)
        entries_ = entries;
    picture_ = chat::drawChat(entries, ok);
    Image2->setPixmap(QPixmap::fromImage(picture_));
}

void TFormChat::enableLineByLamps() {
    // Typing is allowed only while both the guest nick lamp and the guest city lamp accept.
    Edit1->setEnabled(lampAccepts(guestNickLamp(settings_)) &&
                      lampAccepts(guestCityLamp(settings_)));
}

void TFormChat::Timer1Timer() {
    enableLineByLamps();
    Image3->show();
    readMessages();
}

void TFormChat::Button2Click() {
    openPassport(settings_, this);
    // The passport may change the nick or city, so the lamps are checked again.
    enableLineByLamps();
}

// The board is read first: its newest number plus one is the number the
// message asks for.
void TFormChat::sendMessage() {
    const QString text = Edit1->text();
    // sending_ stops Enter and the button from starting a second send while one is under way.
    if (sending_ || text.isEmpty() || !Edit1->isEnabled())
        return;
    sending_ = true;
    Button3->setEnabled(false);
    club::readBoard(boardPage(), recordboard::Chat, this,
                    [this, text](const club::Result<club::BoardEntries>& r) {
                        if (!r.ok) {
                            sendFailed();
                            return;
                        }
                        // An empty board gives a default entry from value(0), so the number is
                        // that entry's Score plus one.
                        writeMessage(text, r.value.value(0).Score + 1);
                    });
}

void TFormChat::writeMessage(const QString& text, qint64 number) {
    // guestEntry supplies the rest of the entry for the chat board and the chosen number.
    TFynRecord e = guestEntry(settings_, recordboard::Chat, number);
    e.R09 = chat::informationField(QDateTime::currentDateTime(), QLocale::system());
    e.R10 = text; // travels with "_" for every character outside the allowed set
    club::writeEntry(boardPage(), e, this, [this](const club::Result<qint64>& r) {
        if (!r.ok) {
            sendFailed();
            return;
        }
        sending_ = false;
        Button3->setEnabled(true);
        Edit1->clear();
        // Clearing and disabling the line stops an immediate resend. The next tick re-enables it
        // through enableLineByLamps.
        Edit1->setEnabled(false); // until the next tick
        Image3->hide();
        readMessages();
        Q_EMIT sendEnded(true);
    });
}

// Unlocks sending but keeps the text in Edit1 so the user can try again.
void TFormChat::sendFailed() {
    sending_ = false;
    Button3->setEnabled(true);
    ShowAttention(this, wordText(w::UnableToSendMessage, settings_.Language));
    Q_EMIT sendEnded(false);
}

} // namespace talvern
