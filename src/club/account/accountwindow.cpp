/*
 * Builds the account dialog: one AccountContext shared by all six tabs, a caption and icon drawn
 * from the background picture and the club state, and an Ok button that accepts. The constructor
 * starts context_.open at once; its callback sets openingDone_ and emits openingFinished. A club
 * state change redraws the caption and icon and refreshes the account tab, whoever caused it.
 * done() asks for a rated game after closing when rated play is allowed and the member is in rated
 * play.
 */
#include "accountwindow.h"

#include "tabs.h"

#include "core/words.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QTabWidget>

namespace talvern::account {

TFAcc1::TFAcc1(ClubAccount& account, const QUrl& accountPage, const QString& programFolder,
               int language, int theme, QWidget* parent)
    : QDialog(parent), context_(account, accountPage, programFolder) {
    setObjectName(QStringLiteral("TFAcc1"));
    // Language and theme are set before anything reads them for text or colours.
    context_.language = language;
    context_.theme = theme;
    setWindowTitle(wordText(w::ClubOrvantGames, language));
    setFixedSize(760, 600);
    // Only a logged-out member's profile fields are reset to defaults; a logged-in member keeps
    // the values already held.
    if (!account.loggedIn())
        resetLoggedOutMember();
    caption_ = new QLabel(this);
    caption_->setGeometry(10, 6, 680, 56);
    icon_ = new QLabel(this);
    icon_->setGeometry(700, 10, 48, 48);
    createTabs();
    ok_ = new StyledButton(this);
    ok_->setObjectName(QStringLiteral("ButtonOk"));
    ok_->setGeometry(310, 554, 140, 36);
    ok_->setColours(themeColours(theme));
    ok_->setFont(clubFont(18));
    ok_->setText(QStringLiteral("Ok"));
    connect(ok_, &StyledButton::activated, this, &QDialog::accept);
    connect(&context_, &AccountContext::busyChanged, this,
            [this](bool busy) { busy ? setCursor(Qt::BusyCursor) : unsetCursor(); });
    drawCaption();
    // Started last, after every tab has been built and connected to the context.
    context_.open([this] {
        openingDone_ = true;
        Q_EMIT openingFinished();
    });
}

void TFAcc1::resetLoggedOutMember() {
    TFynUser& m = context_.member();
    m.City.clear();
    m.EMail.clear();
    m.Country2 = QStringLiteral("1-001");
    m.Country1 = QStringLiteral("Russia");
    m.Sex = u'M';
    m.DateR = QStringLiteral("00.00.0000");
}

void TFAcc1::createTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    tabs_->setGeometry(8, 70, 744, 476);
    // The account tab is kept in a member so that state changes and the setters can refresh it;
    // the other tabs are reached only through page().
    accountTab_ = new AccountTab(context_);
    const int lang = context_.language;
    tabs_->addTab(accountTab_, wordText(w::MyAccount, lang));
    tabs_->addTab(new ResultsTab(context_), wordText(w::MyResults, lang));
    tabs_->addTab(new TopTenTab(context_), QStringLiteral("Top 10"));
    tabs_->addTab(new FynsTab(context_), QStringLiteral("Fyns"));
    tabs_->addTab(new AboutMeTab(context_), wordText(w::AboutMe, lang));
    tabs_->addTab(new ChairmanTab(context_), wordText(w::TheChairman, lang));
    tabs_->setFont(clubFont(14));
    // The icon and the star follow the club state, whoever changed it.
    connect(&context_.account(), &ClubAccount::stateChanged, this, [this] {
        drawCaption();
        accountTab_->refresh();
        Q_EMIT clubStateChanged();
    });
}

TabPage* TFAcc1::page(int index) const {
    // Returns null when the index is out of range or the page is not a TabPage.
    return qobject_cast<TabPage*>(tabs_->widget(index));
}

void TFAcc1::setRatedPlayAllowed(bool allowed) {
    context_.ratedPlayAllowed = allowed;
    accountTab_->refresh();
}

void TFAcc1::setRatedGameLocked(bool locked) {
    context_.ratedGameLocked = locked;
    accountTab_->refresh();
}

QImage TFAcc1::iconPicture() const {
    // Converted to premultiplied ARGB so QPainter can draw on it; the 24 x 24 lamp covers the top
    // right quarter of the 48 x 48 icon.
    QImage icon = loadPicture(QStringLiteral("Account48"), {48, 48})
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&icon);
    p.drawImage(24, 0, loadPicture(lampPictureName(context_.account().state()), {24, 24}));
    return icon;
}

void TFAcc1::drawCaption() {
    icon_->setPixmap(QPixmap::fromImage(iconPicture()));
    // The caption's background is the top 680 x 56 strip of the same 740 x 520 picture the dialog
    // paints behind everything.
    QImage caption = loadPicture(QStringLiteral("BGAccount"), {740, 520})
                         .copy(0, 0, 680, 56)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&caption);
    p.setFont(clubFont(28, true));
    p.setPen(QColor(Qt::yellow));
    p.drawText(caption.rect(), Qt::AlignCenter, wordText(w::ClubOrvantGames, context_.language));
    // Painting is ended before the image becomes a pixmap.
    p.end();
    caption_->setPixmap(QPixmap::fromImage(caption));
}

void TFAcc1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), loadPicture(QStringLiteral("BGAccount"), {740, 520}));
}

void TFAcc1::done(int result) {
    // The state is read before QDialog::done, and the signal goes out only after the dialog has
    // finished, so its receiver sees the window already closed.
    const bool rated =
        context_.ratedPlayAllowed && context_.account().state() == ClubState::RatedPlay;
    QDialog::done(result);
    if (rated)
        Q_EMIT ratedPlayRequested();
}

} // namespace talvern::account
