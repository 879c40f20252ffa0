/*
 * Shows one modal message for a MessageKind and returns the button pressed: 1 for Ok or Yes, 2 for
 * No or To menu. ask stores the kind, theme and language and runs exec. The show event then calls
 * prepare, which styles the widgets and picks one of three layouts by group: result, Top10 or
 * question. Question kinds take their texts and picture from the kQuestions table. Until a button
 * sets answer_, Escape and closing the window are refused.
 */
#include "messagewindow.h"

#include "core/words.h"

#include "dialogparts.h"
#include "messagekinds.h"
#include "ui/animatedpicture.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>

#include <cmath>

namespace talvern {

namespace {

constexpr int kButtonHeight = 35;

// One row of the question table: the kind, its first line, an optional second line, and the name
// of its animation.
struct QuestionKind {
    int kind;
    const Word* first;
    const Word* second; // a second line under a line break, or none
    const char* picture;
};

// The table covers kinds 5 to 17 and 19 to 20. Kinds 1 to 4 and 18 are not in it.
const QuestionKind kQuestions[] = {
    {KindLeaveGame, &w::ToLeaveGame, nullptr, "GExit2"},
    {KindLeaveGameLost, &w::ToLeaveGame, &w::PartyLost, "GExit2"},
    {KindLeaveGameScore, &w::ToLeaveGame, &w::ScoreLost, "GExit2"},
    {KindLeaveMenu, &w::ToLeaveToMenu, nullptr, "GBack"},
    {KindLeaveMenuLost, &w::ToLeaveToMenu, &w::PartyLost, "GBack"},
    {KindLeaveMenuScore, &w::ToLeaveToMenu, &w::ScoreLost, "GBack"},
    {KindThreeIdenticalCourses, &w::ThreeIdenticalCourses, nullptr, "GZnak1"},
    {KindSurrender, &w::WishToSurrender, nullptr, "GZnak2"},
    {KindOfferDraw, &w::WishToOfferDraw, nullptr, "GZnak2"},
    {KindAgreeToDraw, &w::AgreeToDraw, nullptr, "GZnak2"},
    {KindOpponentSurrendered, &w::OpponentSurrendered, nullptr, "GZnak1"},
    {KindOpponentAgreedDraw, &w::OpponentAgreedDraw, nullptr, "GZnak1"},
    {KindOpponentDisagreedDraw, &w::OpponentDisagreedDraw, nullptr, "GZnak1"},
    {KindYourTimeIsUp, &w::YourTimeIsUp, nullptr, "GZnak1"},
    {KindOpponentTimeExpired, &w::OpponentTimeExpired, nullptr, "GZnak1"},
};

// This returns null for a kind that has no row, such as a result or Top10 kind.
const QuestionKind* questionKind(int kind) {
    for (const QuestionKind& q : kQuestions)
        if (q.kind == kind)
            return &q;
    return nullptr;
}

// The question's text keeps to the space above the buttons: a language whose
// text would wrap into them gets a smaller font.
QFont fittingFont(QFont font, const QString& text, int width, int height) {
    constexpr int kSmallest = 10;
    // The font loses one pixel at a time until the wrapped text fits the height, but never goes
    // below 10 pixels. It must be sized in pixels: pixelSize is -1 for a font sized in points, so
    // the loop would never run.
    while (font.pixelSize() > kSmallest &&
           QFontMetrics(font)
                   .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text)
                   .height() > height)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

bool onlyOk(int kind) {
    // Kinds 11, 15 to 17, and 19 and above show only Ok. The rest of the question kinds ask Yes or
    // No.
    return kind == KindThreeIdenticalCourses ||
           (kind >= KindOpponentSurrendered && kind <= KindOpponentDisagreedDraw) ||
           kind >= KindYourTimeIsUp;
}

int questionLeft(int kind) {
    // The leave kinds 5 to 10 start their text at 120, kinds 12 to 14 at 95, and all others at 70.
    if (kind >= 5 && kind <= 10)
        return 120;
    return (kind >= 12 && kind <= 14) ? 95 : 70;
}

} // namespace

TFormQuest::TFormQuest(QWidget* parent)
    : QDialog(parent), picture_(new AnimatedPicture(this)), headline_(new TFynLabel(this)),
      secondLine_(new TFynLabel(this)), text_(new QLabel(this)), first_(new StyledButton(this)),
      second_(new StyledButton(this)) {
    setObjectName(QStringLiteral("FormQuest"));
    setModal(true);
    picture_->setObjectName(QStringLiteral("RxGIFAn1"));
    headline_->setObjectName(QStringLiteral("FynLabel1"));
    secondLine_->setObjectName(QStringLiteral("FynLabel2"));
    text_->setObjectName(QStringLiteral("Label1"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    first_->setObjectName(QStringLiteral("CButton1"));
    second_->setObjectName(QStringLiteral("CButton2"));
    connect(first_, &StyledButton::activated, this, [this] { answerWith(1); });
    connect(second_, &StyledButton::activated, this, [this] { answerWith(2); });
    connect(picture_, &AnimatedPicture::frameChanged, this, &TFormQuest::onFrameChanged);
}

void TFormQuest::setTop10(const QString& score, int place) {
    score_ = score;
    place_ = place;
}

TFormQuest::Group TFormQuest::group() const {
    // Drawn (18) shows with the win and loss results, even though its number comes after the
    // question kinds.
    if (kind_ == KindWon || kind_ == KindLost || kind_ == KindDrawn)
        return Group::Result;
    return (kind_ == KindInTop10 || kind_ == KindNotInTop10) ? Group::Top10 : Group::Question;
}

QString TFormQuest::pictureName() const {
    switch (kind_) {
    case KindWon:
    case KindDrawn:
        return QStringLiteral("GWin");
    case KindLost:
        return QStringLiteral("GWon");
    case KindInTop10:
        return QStringLiteral("GSafeMBg");
    case KindNotInTop10:
        return QStringLiteral("GSafeEBg");
    default:
        const QuestionKind* q = questionKind(kind_);
        // A kind with no table row falls back to the GZnak1 picture.
        return QLatin1String(q ? q->picture : "GZnak1");
    }
}

int TFormQuest::stopFrame() const {
    // Win and loss animations stop at frame 14 and Top10 animations at 10. Drawn stops at frame 0,
    // and the value -1 stops no other kind.
    if (kind_ == 1 || kind_ == 2)
        return 14;
    if (kind_ == 3 || kind_ == 4)
        return 10;
    return kind_ == 18 ? 0 : -1;
}

void TFormQuest::prepare() {
    const TThemeColours& colours = themeColours(theme_);
    setWindowTitle(wordText(w::TheMessage, language_));
    const QFont font = comicPixels(24);
    for (StyledButton* b : {first_, second_})
        prepareButton(b, colours, font);
    text_->setFont(font);
    text_->setStyleSheet(QStringLiteral("color: %1").arg(QColor(colours.TextColour).name()));
    for (TFynLabel* l : {headline_, secondLine_}) {
        l->setFont(font);
        l->setFontColour(colours.HeadingColour);
    }
    switch (group()) {
    case Group::Result:
        layOutResult();
        break;
    case Group::Top10:
        layOutTop10();
        break;
    case Group::Question:
        layOutQuestion();
        break;
    }
    // The picture starts only after the layout has moved it.
    startPicture();
    centreOnParent(this);
    // answer_ is reset on every show, so reject and closeEvent refuse again until a button is
    // pressed.
    answer_ = 0;
}

void TFormQuest::layOutResult() {
    setFixedSize(470, 130);
    picture_->move(5, 35);
    const Word& headline =
        kind_ == 1 ? w::YouHaveWon : (kind_ == 2 ? w::YouHaveLost : w::DrawnGameResult);
    headline_->setFontSize(24);
    headline_->setCaption(wordText(headline, language_));
    headline_->setGeometry(120, 15, 330, 50);
    headline_->show();
    secondLine_->hide();
    text_->hide();
    first_->setText(QStringLiteral("Ok"));
    first_->setGeometry(120, 80, 160, kButtonHeight);
    second_->setText(wordText(w::ToMenu, language_));
    second_->setGeometry(290, 80, 160, kButtonHeight);
    second_->show();
}

void TFormQuest::layOutTop10() {
    setFixedSize(560, 150);
    picture_->move(10, 10);
    const bool in = kind_ == 3;
    const QString score =
        wordText(w::Score, language_) + QStringLiteral(": ") + score_ + QStringLiteral("; ");
    headline_->setCaption(wordText(in ? w::GotInTop10 : w::NotGotInTop10, language_));
    // For example, "Score: 1200; Place: 3" when the player is in the Top10, or the score followed
    // by the regrets text when not.
    secondLine_->setCaption(in ? score + wordText(w::Place, language_) + QStringLiteral(": ") +
                                     QString::number(place_)
                               : score + wordText(w::OurRegrets, language_));
    for (TFynLabel* l : {headline_, secondLine_}) {
        l->setFontSize(16);
        l->show();
    }
    headline_->setGeometry(150, 15, 410, 35);
    secondLine_->setGeometry(150, 50, 410, 35);
    text_->hide();
    second_->hide();
    first_->setText(QStringLiteral("Ok"));
    // The Top10 layout has only one button, so ask returns 1 for it.
    first_->setGeometry(200, 100, 310, kButtonHeight);
}

void TFormQuest::layOutQuestion() {
    // The fixed size must be set first, because the widths below are taken from width().
    setFixedSize(500, 110);
    headline_->hide();
    secondLine_->hide();
    const QuestionKind* q = questionKind(kind_);
    QString text;
    if (q) {
        text = wordText(*q->first, language_);
        if (q->second)
            text += QLatin1Char('\n') + wordText(*q->second, language_);
    }
    const int left = questionLeft(kind_);
    text_->setText(text);
    // For kind 12, left is 95, so the text is 500 − 95 − 10 = 395 wide and 60 high.
    text_->setGeometry(left, 10, width() - left - 10, 60);
    // The text is fitted into 50 of its 60 pixels.
    text_->setFont(fittingFont(text_->font(), text, text_->width(), 60 - 10));
    text_->show();
    // Leave kinds place the picture lower and further left, beside their wider text margin.
    picture_->move(kind_ >= 5 && kind_ <= 10 ? QPoint(10, 25) : QPoint(20, 5));
    if (onlyOk(kind_)) {
        second_->hide();
        first_->setText(QStringLiteral("Ok"));
        // Kind 11 has left 70, so Ok spans x 100 to 460.
        first_->setGeometry(left + 30, 60, width() - left - 70, kButtonHeight);
        return;
    }
    // For the leave kinds, (500 − 120 − 10) / 2 = 185 gives each = 175, so the buttons stand at
    // 120 and 305 with a 10-pixel gap. Halves round to even.
    const int each = static_cast<int>(std::nearbyint((width() - left - 10) / 2.0)) - 10;
    first_->setText(wordText(w::Yes, language_));
    first_->setGeometry(left, 60, each, kButtonHeight);
    second_->setText(wordText(w::No, language_));
    second_->setGeometry(left + each + 10, 60, each, kButtonHeight);
    second_->show();
}

void TFormQuest::startPicture() {
    picture_->setAnimation(dialogAnimation(pictureName()));
    picture_->show();
    picture_->lower(); // the labels and buttons lie over it
    if (kind_ != 18)
        picture_->play();
}

void TFormQuest::onFrameChanged(int frame) {
    if (frame == stopFrame())
        picture_->stop();
}

void TFormQuest::answerWith(int answer) {
    // answer_ is set before done, so ask returns it and the close that follows is allowed.
    answer_ = answer;
    done(answer);
}

int TFormQuest::ask(int kind, int theme, int language) {
    kind_ = kind;
    theme_ = theme;
    language_ = language;
    exec();
    // ask returns 0 only if the window closed without a button having answered.
    return answer_;
}

void TFormQuest::showEvent(QShowEvent* event) {
    prepare();
    QDialog::showEvent(event);
}

void TFormQuest::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(theme_));
}

// Escape and the title bar's close box do nothing until a button has answered.
void TFormQuest::reject() {
    // A pressed button has set answer_, so this call goes on to the base reject.
    if (answer_ != 0)
        QDialog::reject();
}

void TFormQuest::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while no button has answered.
    if (answer_ == 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// However the window closes, its animation stops and is cleared.
void TFormQuest::hideEvent(QHideEvent* event) {
    picture_->clear();
    QDialog::hideEvent(event);
}

} // namespace talvern
