/*
 * Builds the game screen's widgets on the canvas and places them. The constructor makes them all
 * hidden, LayOutGameScreen sizes and shows them for a board number, and HideGameScreen hides them
 * again. Board numbers 8 and up use the perspective layout, lower ones the flat layout; both set
 * boardRect_ and statusRect_, which placeProgressLabels, drawStatusPanel and showTurnHand read, so
 * a layout must run before those. The chat list and input line appear only for network games.
 */
#include "gamescreen.h"

#include "core/words.h"
#include "ui/animatedpicture.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/options/languageapply.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

#include <cmath>

namespace talvern {

namespace {

// Every game button is created at this size; the flat layout centres them by half their width.
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 45;

int roundEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Labels start with an empty caption and hidden, to be placed and shown by a layout.
TFynLabel* makeLabel(QWidget* parent, const char* name) {
    auto* l = new TFynLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(QFont(QStringLiteral("Comic Sans MS")));
    l->setCaption(QString());
    l->hide();
    return l;
}

AnimatedPicture* makeFigure(QWidget* parent, const char* name) {
    auto* a = new AnimatedPicture(parent);
    a->setObjectName(QLatin1String(name));
    a->hide();
    return a;
}

} // namespace

// Every widget is a child of the canvas, so the canvas owns and deletes them; score_ sits inside
// panel1_ and is shown at once, so it appears whenever the panel does.
GameScreen::GameScreen(QWidget* canvas) : QObject(canvas), canvas_(canvas) {
    imageFr_ = new QLabel(canvas);
    imageFr_->setObjectName(QStringLiteral("ImageFr"));
    imageFr_->setScaledContents(true);
    imageFr_->hide();
    memo1_ = new QPlainTextEdit(canvas);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo1_->hide();
    memo2_ = new QListWidget(canvas);
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo2_->setSelectionMode(QAbstractItemView::NoSelection);
    memo2_->setUniformItemSizes(true); // adding a line stays cheap however long the list
    memo2_->setFocusPolicy(Qt::NoFocus);
    memo2_->hide();
    edit1_ = new QLineEdit(canvas);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    // A chat line typed in the game holds at most 20 characters.
    edit1_->setMaxLength(20);
    edit1_->hide();
    panel1_ = new QWidget(canvas);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->hide();
    name_ = makeLabel(canvas, "FynLabelName");
    score_ = makeLabel(panel1_, "FynLabelScore");
    score_->show();
    sco1_ = makeLabel(canvas, "FynLabelSco1");
    sco2_ = makeLabel(canvas, "FynLabelSco2");
    sco1_->setAutoSize(true);
    sco2_->setAutoSize(true);
    time_ = makeLabel(canvas, "FynLabelTime");
    an1_ = makeFigure(canvas, "RxGIFAn1");
    an2_ = makeFigure(canvas, "RxGIFAn2");
    hand_ = makeFigure(canvas, "RxGIFAnHand");
    hand_->setAnimation(loadAnimation(QStringLiteral("GHand"), {48, 32}, 8));
    for (int i = 1; i <= 6; ++i) {
        auto* b = new StyledButton(canvas);
        b->setObjectName(QStringLiteral("CButton%1").arg(i));
        b->setPressGuard(true);
        b->resize(kButtonWidth, kButtonHeight);
        b->hide();
        buttons_.append(b);
    }
}

void GameScreen::applyTheme(const TThemeColours& c) {
    gameTop_ = c.GameTopColour;
    gameBottom_ = c.GameBottomColour;
    for (StyledButton* b : buttons_)
        b->setColours(c);
    name_->setFontColour(c.HeadingColour);
    score_->setFontColour(c.HeadingColour);
}

void GameScreen::LayOutGameScreen(int board, QSize picture, bool network) {
    for (TFynLabel* l : {name_, score_, sco1_, sco2_})
        l->setFontSize(14);
    // Perspective boards sit at x 10, board 20 at y 45 and the others at 80; flat boards are
    // centred across kWidth at y 80.
    const bool perspective = board >= 8;
    boardRect_ = perspective ? QRect(QPoint(10, board == 20 ? 45 : 80), picture)
                             : QRect(QPoint((kWidth - picture.width()) / 2, 80), picture);
    captionShown_ = board != 20;
    if (perspective)
        layOutPerspective(board);
    else
        layOutFlat(board);
    // The chat list is emptied on every layout, network or not.
    memo2_->clear();
    if (network) {
        // This runs after the layout has placed memo1_, and takes 90 pixels from it; the chat list
        // (69 high) and the input line (22 high) are stacked directly below it.
        memo1_->resize(memo1_->width(), memo1_->height() - 90);
        memo2_->setGeometry(memo1_->x(), memo1_->y() + memo1_->height(), memo1_->width(), 69);
        edit1_->setGeometry(memo1_->x(), memo2_->y() + memo2_->height(), memo1_->width(), 22);
        QFont chat(QStringLiteral("Comic Sans MS"));
        chat.setPointSize(7);
        memo2_->setFont(chat);
        edit1_->setFont(chat);
        edit1_->clear();
    }
    memo2_->setVisible(network);
    edit1_->setVisible(network);
    // Buttons are shown only by the flat layout, and the clock label stays hidden after any
    // layout.
    for (QWidget* w : std::initializer_list<QWidget*>{name_, panel1_, sco1_, sco2_, an1_, an2_,
                                                      imageFr_, memo1_})
        w->show();
    time_->hide();
}

void GameScreen::layOutFlat(int) {
    const QRect& b = boardRect_;
    const int r = b.left() + b.width();
    // an1_ sits at the left edge, and an2_ ends 10 pixels left of the board.
    an1_->move(10, b.top() + 10);
    an2_->move(b.left() - an2_->width() - 10, b.top() + 10);
    for (int i = 0; i < 6; ++i) {
        StyledButton* btn = buttons_[i];
        // Buttons are centred on x = board left / 2, the first 160 pixels below an1_ and each next
        // 55 lower, so the sixth stands at an1_ top + 435.
        btn->move(b.left() / 2 - btn->width() / 2, an1_->y() + 160 + 55 * i);
        btn->show();
    }
    name_->setGeometry(r + 2, b.top() + 10, kWidth - r - 4, 30);
    panel1_->setGeometry(r + 2, name_->y() + 35, kWidth - r - 4, 30);
    score_->setGeometry(0, 0, panel1_->width(), panel1_->height());
    const int left = r + 15;
    const QRect first = buttons_.first()->geometry(), last = buttons_.last()->geometry();
    // The history frame fills the space right of the board, from the first button's top to the
    // last button's bottom.
    imageFr_->setGeometry(left, first.top(), kWidth - left - 15, last.bottom() - first.top() + 1);
    placeHistory(false);
    // A board 400 wide puts the status panel 80 pixels in from its left edge.
    const int statusLeft = b.left() + roundEven(b.width() * 0.2);
    // The 70-high panel is centred in the gap below the board: with a 120-pixel gap its top is
    // board bottom + 60 - 35.
    const int statusTop = (kHeight - b.top() - b.height()) / 2 - 35 + b.top() + b.height();
    statusRect_ = QRect(statusLeft, statusTop, 35, 70);
    // The pointing hand stands 15 pixels left of the status panel.
    hand_->move(statusRect_.left() - hand_->width() - 15, statusRect_.top());
    placeProgressLabels();
}

void GameScreen::layOutPerspective(int board) {
    const QRect& b = boardRect_;
    const int r = b.left() + b.width();
    // Boards 16 and 20 leave a narrower right column, which takes a smaller name font and a frame
    // spanning the column.
    const bool narrow = board == 16 || board == 20;
    an1_->move(r + 10, b.top());
    an2_->move(kWidth - an2_->width() - 10, b.top());
    // The perspective layout shows no game buttons.
    for (StyledButton* btn : buttons_)
        btn->hide();
    name_->setGeometry(r + 2, an2_->y() + an2_->height() + 2, kWidth - r - 4, 30);
    if (narrow)
        name_->setFontSize(12);
    panel1_->setGeometry(r + 2, name_->y() + 32, kWidth - r - 4, 30);
    score_->setGeometry(0, 0, panel1_->width(), panel1_->height());
    const int frTop = panel1_->y() + 65;
    if (narrow)
        imageFr_->setGeometry(r + 10, frTop, kWidth - (r + 10) - 10, kHeight - frTop - 15);
    else
        imageFr_->setGeometry(r + roundEven((kWidth - r) / 2.0) - 115, frTop, 230,
                              kHeight - frTop - 15);
    placeHistory(narrow);
    const int statusTop =
        board == 20 ? 1000 : (kHeight - b.top() - b.height()) / 2 - 35 + b.top() + b.height();
    statusRect_ = QRect(b.left() + 50, statusTop, 35, 70);
    // The hand sits at the board's left edge, 50 pixels left of the status panel.
    hand_->move(b.left(), statusRect_.top());
    placeProgressLabels();
}

// The progress labels right of the status panel: its right edge is left + 35
// and its bottom top + 70.
void GameScreen::placeProgressLabels() {
    const int right = statusRect_.left() + statusRect_.width();
    const int bottom = statusRect_.top() + statusRect_.height();
    // Both labels stand 35 pixels right of the panel, the first at its top and the second 31
    // pixels above its bottom.
    sco1_->move(right + 35, statusRect_.top() - 1);
    sco2_->move(right + 35, bottom - 31);
}

void GameScreen::placeHistory(bool smallFont) {
    const QRect f = imageFr_->geometry();
    imageFr_->setPixmap(
        QPixmap::fromImage(loadPicture(QStringLiteral("HistoryFrame"), {211, 192})));
    // The history text fills the frame picture's inner area, given in its 211 by 192 units: a
    // frame 230 wide gives an offset of round(38.15) = 38 and a width of round(154.79) = 155.
    memo1_->setGeometry(f.left() + roundEven(f.width() * 35.0 / 211),
                        f.top() + roundEven(f.height() * 22.0 / 192),
                        roundEven(f.width() * 142.0 / 211), roundEven(f.height() * 148.0 / 192));
    QFont font(QLatin1String(smallFont ? "MS Sans Serif" : "Courier"));
    font.setPointSize(smallFont ? 8 : 10);
    memo1_->setFont(font);
}

void GameScreen::drawStatusPanel(const QImage& localSmall, const QImage& opponentSmall) {
    statusPanel_ = QImage(statusRect_.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&statusPanel_);
    // The gradient runs from canvas top to kHeight, shifted by the panel's top, so the panel
    // matches the game background behind it.
    FillGradient(gameTop_, gameBottom_, -statusRect_.top(), kHeight - statusRect_.top(), p,
                 statusPanel_.width());
    // The local picture goes at y 5 and the opponent's at y 45 within the 70-high panel.
    p.drawImage(0, 5, localSmall);
    p.drawImage(0, 45, opponentSmall);
}

void GameScreen::showTurnHand(int side) {
    if (side == 0) {
        hand_->stop();
        hand_->hide();
        return;
    }
    // Side 1 puts the hand 35 pixels down, in the panel's lower half; any other non-zero side puts
    // it at the top.
    hand_->move(hand_->x(), statusRect_.top() + (side == 1 ? 35 : 0));
    hand_->show();
    hand_->play();
}

void GameScreen::HideGameScreen() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{name_, panel1_, sco1_, sco2_, time_, an1_, an2_, hand_,
                                         imageFr_, memo1_, memo2_, edit1_})
        w->hide();
    // The animations are cleared as well as hidden, so the next game starts with empty figures.
    an1_->clear();
    an2_->clear();
    hand_->stop();
    for (StyledButton* b : buttons_)
        b->hide();
}

} // namespace talvern

namespace talvern {

void GameScreen::setButtonFonts(int language) {
    // Points at the 96 dots per inch the layout is drawn for.
    const bool german = language == German;
    // German uses 13 points for both states; other languages use 16, and 19 when hot.
    const QFont normal = uiFont(language, german ? 13 : 16);
    const QFont hot = uiFont(language, german ? 13 : 19);
    for (StyledButton* b : buttons_) {
        b->setFont(normal);
        b->setHotFont(hot);
    }
}

} // namespace talvern

namespace talvern {

// Piece sets 0 and 2 have their own pair of colours, and every other set shares the default pair;
// senderMovesFirst picks the first of the pair.
QRgb chatColour(int pieceSet, bool senderMovesFirst) {
    switch (pieceSet) {
    case 0:
        return senderMovesFirst ? qRgb(128, 128, 128) : qRgb(255, 0, 0);
    case 2:
        return senderMovesFirst ? qRgb(197, 146, 79) : qRgb(180, 90, 173);
    default:
        return senderMovesFirst ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
    }
}

// The list keeps the most recent lines; a chat of a whole evening stays small.
void GameScreen::addChatLine(const QString& text, QRgb colour) {
    constexpr int kChatLinesKept = 1000;
    // Takes the oldest lines off the top until there is room; takeItem hands the item to the
    // caller, so it has to be deleted here.
    while (memo2_->count() >= kChatLinesKept)
        delete memo2_->takeItem(0);
    auto* item = new QListWidgetItem(text, memo2_);
    item->setForeground(QColor(colour));
    // Scrolls so the newest line is in view.
    memo2_->scrollToItem(item);
}

} // namespace talvern
