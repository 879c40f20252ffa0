/*
 * Draws the top ten into an off-screen image, and each repaint only copies that image onto the
 * gradient background. Showing the window starts read(), which chains the top-ten request and then
 * the player count, and draws once both have answered; tests call drawList directly. The corner
 * picture button hides itself on a click, and a single-shot timer shows it again.
 */
#include "tourtop10.h"

#include "tourclient.h"

#include "club/countrycombo.h"
#include "club/localparts.h"
#include "core/words.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/picturebutton.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QPainter>
#include <QTimer>

namespace talvern {

using namespace tour;

namespace {

constexpr QSize kAdvertSize(32, 32);
constexpr int kButtonBand = 56;

QString sexIconName(const QString& sex) {
    // Any value other than "W", including an empty one, gets the male icon.
    return sex == QLatin1String("W") ? QStringLiteral("SexW16") : QStringLiteral("SexM16");
}

} // namespace

TFormTourTop10::TFormTourTop10(TourClient& tour, int language, int theme, QWidget* parent)
    : QDialog(parent), tour_(tour), language_(language), theme_(theme) {
    setObjectName(QStringLiteral("FormTourTop10"));
    setWindowTitle(wordText(w::TournamentTopTen, language));
    // The window is the picture plus a 56-pixel band for the OK button: 630 by 556.
    setFixedSize(kPictureSize.width(), kPictureSize.height() + kButtonBand);
    picture_ = QImage(kPictureSize, QImage::Format_ARGB32);
    // The picture starts filled with the theme colour, which is what shows before the first
    // drawList.
    picture_.fill(QColor(themeColours(theme).DialogTopColour));
    // Hidden by a click, shown again ten seconds later.
    advert_ = new PictureButton(QStringLiteral("AdvButR"), QStringLiteral("AdvButG"), this);
    advert_->setObjectName(QStringLiteral("AdvBut"));
    advert_->move(kPictureSize.width() - kAdvertSize.width() - 8, 8);
    advertTimer_ = new QTimer(this);
    advertTimer_->setSingleShot(true);
    advertTimer_->setInterval(kAdvertHiddenMs);
    connect(advert_, &PictureButton::clicked, this, [this] {
        advert_->hide();
        advertTimer_->start();
    });
    // The timer is single-shot, so each click restarts one hide period of kAdvertHiddenMs.
    connect(advertTimer_, &QTimer::timeout, advert_, &QWidget::show);
    ok_ = new StyledButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOk"));
    ok_->setText(QStringLiteral("Ok"));
    prepareButton(ok_, themeColours(theme), cellFont(language, 20));
    ok_->setGeometry((width() - 140) / 2, kPictureSize.height() + 10, 140, 36);
    connect(ok_, &StyledButton::activated, this, &QDialog::accept);
}

void TFormTourTop10::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is read on every show, so reopening the window refreshes it.
    read();
}

void TFormTourTop10::read() {
    tour_.readTopTen(this, [this](bool ok, const QList<TFynTour>& top) {
        // The player count is requested only after the top-ten answer arrives; both results are
        // captured by value and drawn together.
        tour_.countPlayers(this, [this, ok, top](qint64 players) { drawList(ok, top, players); });
    });
}

void TFormTourTop10::drawList(bool ok, const QList<TFynTour>& top, qint64 players) {
    // Each draw refills the whole picture, so an earlier list cannot show through.
    picture_.fill(QColor(themeColours(theme_).DialogTopColour));
    QPainter p(&picture_);
    p.drawImage(0, 0, loadPicture(QStringLiteral("GSvitokBg"), kPictureSize));
    QFont heading = cellFont(language_, 26);
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(QColor(Qt::cyan));
    p.drawText(QRect(0, 36, kPictureSize.width(), 40), Qt::AlignCenter,
               wordText(w::TournamentTopTen, language_));
    QFont font = cellFont(language_, 15);
    font.setBold(true);
    p.setFont(font);
    const int ascent = p.fontMetrics().ascent();
    linesDrawn_ = 0;
    // At most kTableCount entries are used. y follows the list position n, so n=1 gives y=95 and
    // n=10 gives y=275, and a skipped entry leaves an empty slot.
    for (int n = 1; n <= top.size() && n <= kTableCount; ++n) {
        const TFynTour& a = top[n - 1];
        // Entries whose nick is "#" are skipped and not counted in linesDrawn_.
        if (a.Nick == QLatin1String("#"))
            continue;
        ++linesDrawn_;
        const int y = 75 + 20 * n;
        p.setPen(QColor(Qt::cyan));
        p.drawText(110, y + ascent, QString::number(a.Place) + QLatin1Char('.'));
        drawFlag(a.Country, p, 135, y + 2);
        p.drawImage(163, y, loadPicture(sexIconName(a.Sex), {16, 16}));
        p.drawText(190, y + ascent, a.Nick);
        p.drawText(340, y + ascent, a.City);
        const QString rating = ratingText(a.Rating);
        // The rating is right-aligned at x 520 by subtracting its advance width.
        p.drawText(520 - p.fontMetrics().horizontalAdvance(rating), y + ascent, rating);
    }
    // The no-connection notice is drawn across the list area at y 200, on top of whatever rows
    // were drawn.
    if (!ok) {
        p.setPen(QColor(Qt::cyan));
        p.drawText(QRect(0, 200, kPictureSize.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                   wordText(w::NoConnect, language_));
    }
    // A count of -1, meaning it could not be read, hides the total line.
    if (players >= 0) {
        p.setPen(QColor(Qt::yellow));
        p.drawText(QRect(0, 390, kPictureSize.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                   wordText(w::TotalPlayers, language_) + QStringLiteral(": ") +
                       QString::number(players));
    }
    // The painter is ended before update(), so the repaint copies a finished image.
    p.end();
    update();
}

void TFormTourTop10::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(theme_));
    QPainter p(this);
    p.drawImage(0, 0, picture_);
}

} // namespace talvern
