/*
 * Draws the World Top Ten window: a table picture built in three parts from separate club
 * requests, plus three board pictures that switch the board. drawTable resets the picture, draws
 * the board pictures with a red frame around the chosen one, sets pending_ to 3 and starts the
 * three requests. Each answer draws its rows and calls partDone, which counts pending_ down; at
 * zero it enables Passport, clears the busy cursor and emits tableDrawn. The chosen board is a
 * file-level variable shared by every window, so it survives closing and reopening. TopTenTable
 * only shows the form's image and forwards clicks.
 */
#include "serverread.h"

#include "club/countrycombo.h"
#include "club/world/passport.h"
#include "club/world/worldparts.h"
#include "core/words.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace talvern {

namespace {

// Starts at 1, this program's own board. Only setChosenBoard and chooseBoard change it, and both
// keep it within 1..3, which drawPictures relies on when it indexes kPictureX with it minus one.
int g_chosenBoard = 1; // for the run

constexpr QSize kWindowSize(650, 630);
// Places the table widget just under the 60-pixel heading strip.
constexpr QPoint kTableAt(10, 66);
// The three board pictures sit side by side at y 388, with their x positions 78 apart. Each hit
// box is 49 pixels square, while the picture itself is drawn at 48.
constexpr int kPictureSize = 49;
constexpr int kPictureY = 388;
constexpr int kPictureX[3] = {213, 291, 369};
const char* const kPictureNames[3] = {"Windows", "Android", "Account48"};

// The board picture under a point of the table, 1..3, or 0.
int pictureAt(QPoint pos) {
    for (int i = 0; i < 3; ++i)
        if (QRect(kPictureX[i], kPictureY, kPictureSize, kPictureSize).contains(pos))
            return i + 1;
    return 0;
}

// Adds a trailing dot to the place, so 7 becomes "7.".
QString placeText(qint64 place) {
    return QString::number(place) + u'.';
}

} // namespace

// The table picture: shows the drawn table, a hand over a board that can be
// chosen, and reports clicks on the board pictures.
class TopTenTable : public QWidget {
public:
    // The fixed size matches the form's image, which is painted at 0,0. Mouse tracking lets
    // mouseMoveEvent run without a button held, so the hand cursor can follow the pointer.
    TopTenTable(TFormServerRead* form) : QWidget(form), form_(form) {
        setObjectName(QStringLiteral("Image2"));
        setFixedSize(TFormServerRead::TableSize);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Paints the form's current image. partDone calls update after each part, so rows appear
        // as the answers arrive.
        p.drawImage(0, 0, form_->table());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // While a drawing is under way, the busy cursor wins. Otherwise the hand shows only over a
        // board other than the chosen one, because chooseBoard ignores clicks on the chosen board.
        const int over = pictureAt(event->position().toPoint());
        if (form_->drawing())
            setCursor(Qt::BusyCursor);
        else if (over != 0 && over != TFormServerRead::chosenBoard())
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only left clicks on a picture reach chooseBoard, which itself drops clicks while drawing
        // and clicks on the current board.
        if (event->button() == Qt::LeftButton)
            if (const int over = pictureAt(event->position().toPoint()))
                form_->chooseBoard(over);
    }

private:
    TFormServerRead* form_;
};

int TFormServerRead::chosenBoard() {
    return g_chosenBoard;
}

// Values outside 1..3 are ignored, which keeps the index used by drawPictures in range.
void TFormServerRead::setChosenBoard(int choice) {
    if (choice >= 1 && choice <= 3)
        g_chosenBoard = choice;
}

// Anything other than 2 or 3, including 0 and out-of-range values, falls to this program's board.
int TFormServerRead::boardNumber(int choice) {
    switch (choice) {
    case 2:
        return recordboard::OtherPlatform;
    case 3:
        return recordboard::ClubResults;
    default:
        return recordboard::OwnResults;
    }
}

// createControls must run before drawTable, because drawTable disables Button2 and updates Image2.
// The first table is requested at once, so the window opens with a busy cursor and Passport
// disabled until all three answers arrive.
TFormServerRead::TFormServerRead(TSettings& settings, const QUrl& page,
                                 std::function<BoardIdentity()> member, QWidget* parent)
    : QDialog(parent), settings_(settings), page_(page), member_(std::move(member)) {
    setObjectName(QStringLiteral("FormServerRead"));
    setModal(true);
    setFixedSize(kWindowSize);
    createControls();
    applyLanguage(settings.Language);
    centreOnParent(this);
    drawTable();
}

void TFormServerRead::createControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWindowSize.width(), 60);
    Image2 = new TopTenTable(this);
    Image2->move(kTableAt);
    Button1 = new StyledButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new StyledButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Places the buttons around the centre x of 325: Ok from 335 and Passport from 165, each 150
    // wide with a 20-pixel gap between them.
    Button1->setGeometry(kWindowSize.width() / 2 + 10, 578, 150, 40);
    Button2->setGeometry(kWindowSize.width() / 2 - 160, 578, 150, 40);
    Image3 = new PictureButton(QStringLiteral("AdvButR"), QStringLiteral("AdvButG"), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->move(kWindowSize.width() - Image3->width() - 10, 14);
    // The timer runs continuously, so Image3 reappears every Image3IntervalMs after a click has
    // hidden it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(Image3IntervalMs);
    Timer1->start();
    connect(Button1, &StyledButton::activated, this, &QDialog::accept);
    connect(Button2, &StyledButton::activated, this, &TFormServerRead::openPassport);
    connect(Image3, &PictureButton::clicked, Image3, &QWidget::hide);
    connect(Timer1, &QTimer::timeout, Image3, &QWidget::show);
}

void TFormServerRead::applyLanguage(int language) {
    const QString heading = QStringLiteral("World Top Ten");
    setWindowTitle(heading);
    Image1->setPixmap(QPixmap::fromImage(headingStrip(Image1->size(), settings_.Theme, heading)));
    Button1->setText(QStringLiteral("Ok"));
    Button2->setText(wordText(w::Passport, language));
    const TThemeColours& colours = themeColours(settings_.Theme);
    for (StyledButton* b : {Button1, Button2})
        prepareButton(b, colours, comicPixels(22));
}

void TFormServerRead::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(settings_.Theme));
}

void TFormServerRead::drawPictures() {
    QPainter p(&table_.image());
    for (int i = 0; i < 3; ++i)
        p.drawImage(kPictureX[i], kPictureY,
                    loadPicture(QLatin1String(kPictureNames[i]), {48, 48}));
    // Draws the frame 2 pixels outside the chosen picture. For board 2, the 52-pixel rounded
    // square starts at x 289 and y 386.
    const int x = kPictureX[g_chosenBoard - 1] - 2;
    p.setPen(QPen(QColor(kRed), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(x, kPictureY - 2, 52, 52), 3.5, 3.5);
    p.drawPath(frame);
}

// ClubResults reads its own entries under the club account from member_, or under an empty
// identity when no callback was given. Every other board uses the guest nickname and city from the
// settings.
BoardIdentity TFormServerRead::identityFor(int board) const {
    if (board == recordboard::ClubResults)
        return member_ ? member_() : BoardIdentity{};
    return {settings_.GuestNick, settings_.GuestCity};
}

void TFormServerRead::drawTable() {
    // A second call while parts are pending would reset the image under answers that are still
    // arriving.
    if (drawing())
        return;
    table_.reset(TableSize, pictureBackground(settings_.Theme), QStringLiteral("GSvitokBg"));
    drawPictures();
    Image2->update();
    // Each of the three callbacks below ends in partDone, so this count reaches zero once all
    // three have answered.
    pending_ = 3;
    Button2->setEnabled(false);
    Image2->setCursor(Qt::BusyCursor);
    // The board and identity are captured by value in the callbacks. A later change of the chosen
    // board or of the settings therefore does not alter how these answers are drawn.
    const int board = boardNumber(g_chosenBoard);
    const BoardIdentity who = identityFor(board);
    club::readBoard(page_, board, this, [this, board](const auto& r) { drawBest(r, board); });
    club::countEntries(page_, board, this, [this](const auto& r) { drawCount(r); });
    club::readOwnEntries(page_, board, who.nick, who.city, this,
                         [this, board, who](const auto& r) { drawOwn(r, board, who); });
}

void TFormServerRead::drawBest(const club::Result<club::BoardEntries>& best, int board) {
    const QRgb c = kAqua;
    if (!best.ok) {
        table_.centred(200, c, QStringLiteral("No Connect"));
    } else {
        // An empty entry leaves its row blank rather than moving later rows up. The flag shows
        // only on OwnResults. The city column shows the city alone on OwnResults, the city and
        // country on ClubResults, and nothing on the other platform's board.
        for (int n = 1; n <= best.value.size(); ++n) {
            const TFynRecord& e = best.value[n - 1];
            if (e.isEmpty())
                continue;
            // Place 1 lands at y 75 and place 10 at y 255.
            const int y = 55 + 20 * n;
            table_.text(110, y, c, placeText(e.Place));
            if (board == recordboard::OwnResults)
                table_.flag(135, y + 2, e.Country);
            table_.sexIcon(163, y, e.R07);
            table_.text(190, y, c, e.Nick);
            if (board == recordboard::OwnResults)
                table_.text(340, y, c, e.City);
            else if (board == recordboard::ClubResults)
                table_.text(340, y, c, e.City + QStringLiteral(", ") + e.Country);
            table_.endingAt(520, y, c, QString::number(e.Score));
        }
    }
    partDone();
}

// A failed count draws nothing but still counts as a finished part.
void TFormServerRead::drawCount(const club::Result<qint64>& count) {
    if (count.ok)
        table_.centred(365, kNavy,
                       wordText(w::NumberOfGames, settings_.Language) + QStringLiteral(": ") +
                           QString::number(count.value));
    partDone();
}

// Draws up to three non-empty entries at y 295, 315 and 335. The nickname and city shown are the
// ones the request was made with, not the entry's own fields.
void TFormServerRead::drawOwn(const club::Result<club::BoardEntries>& own, int board,
                              const BoardIdentity& who) {
    const QRgb c = kYellow;
    if (!own.ok) {
        table_.centred(300, c, QStringLiteral("No Connect"));
    } else {
        int n = 0;
        for (const TFynRecord& e : own.value) {
            if (e.isEmpty())
                continue;
            // The counter rises before the check, so the fourth non-empty entry stops the loop.
            if (++n > 3)
                break;
            const int y = 275 + 20 * n;
            table_.text(110, y, c, placeText(e.Place));
            if (board == recordboard::OwnResults)
                table_.flag(135, y + 2, e.Country);
            table_.sexIcon(163, y, e.R07);
            table_.text(190, y, c, who.nick);
            table_.text(340, y, c, who.city);
            table_.endingAt(520, y, c, QString::number(e.Score));
        }
    }
    partDone();
}

// Runs once per part, whether the part succeeded or failed. Only the last of the three re-enables
// Passport, restores the cursor and emits tableDrawn.
void TFormServerRead::partDone() {
    Image2->update();
    if (--pending_ > 0)
        return;
    Button2->setEnabled(true);
    Image2->unsetCursor();
    Q_EMIT tableDrawn();
}

// Clicks while drawing, on the current board, or outside 1..3 are dropped. Otherwise the choice is
// stored for the run and the table is redrawn.
void TFormServerRead::chooseBoard(int choice) {
    if (drawing() || choice == g_chosenBoard || choice < 1 || choice > 3)
        return;
    g_chosenBoard = choice;
    drawTable();
}

// Refused while drawing. After the modal passport closes, the table is drawn again whatever its
// result, since the own entries depend on the guest nickname and city.
void TFormServerRead::openPassport() {
    if (drawing())
        return;
    talvern::openPassport(settings_, this);
    drawTable();
}

} // namespace talvern
