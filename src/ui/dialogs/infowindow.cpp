/*
 * Builds one modal information window for one of three pages: Champions, network-game history or a
 * player's statistics. A show runs prepare, which lays out the headings, picture and button for
 * the page. It then turns the page's rows into strings with tableRows and renders them with
 * drawTable into a 450 x 250 image shown by a label. The drawing helpers are free functions, so
 * drawTable can produce the picture without a window.
 */
#include "infowindow.h"

#include "core/words.h"

#include "dialogparts.h"
#include "ui/animatedpicture.h"
#include "ui/fynlabel/fynlabel.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QLabel>
#include <QPainter>

namespace talvern {

namespace {

constexpr QSize kTableSize(450, 250);
// This is the x at which every row's last text ends, five pixels short of the table's right edge.
constexpr int kValueRight = 445;

QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QRgb shadowColour(int theme) {
    // Theme 1 uses a red shadow and every other theme a blue one.
    return theme == 1 ? qRgb(250, 0, 0) : qRgb(0, 0, 250);
}

QRgb rowColour(int theme, int r) {
    // Rows darken by 5 per row. In theme 1, row 1 gets (250, 95, 95) and row 10 gets (205, 50,
    // 50). Other themes use the same values with red and blue swapped.
    const int dark = 100 - 5 * r;
    const int light = 255 - 5 * r;
    return theme == 1 ? qRgb(light, dark, dark) : qRgb(dark, dark, light);
}

void drawGrid(QPainter& p, int page) {
    const int w = kTableSize.width(), h = kTableSize.height();
    p.setPen(QColor(0x64, 0x64, 0x64));
    // Page 2 has three columns (date, names, score) split at x 90 and 360. The other pages have
    // two columns, split at 360.
    for (int x : page == 2 ? QList<int>{90, 360} : QList<int>{360})
        p.drawLine(x, 0, x, h - 1);
    // There are nine inner lines, at 25 to 225, which leaves ten rows 25 pixels high.
    for (int y = 25; y < h; y += 25)
        p.drawLine(0, y, w - 1, y);
    // The top and left edges are dark and the right and bottom edges light, which gives a sunken
    // frame.
    p.setPen(QColor(0x0A, 0x0A, 0x0A));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);
}

// One row's texts: every one but the last at its column, the last one
// right-aligned to end at x 445.
void drawRow(QPainter& p, const QStringList& texts, const QList<int>& columns, int top,
             QPoint offset) {
    const QFontMetrics fm(p.font());
    const int baseline = top + fm.ascent() + offset.y();
    for (int i = 0; i < texts.size(); ++i) {
        const bool last = i == texts.size() - 1;
        // A text beyond the listed columns takes the last column. On page 1, "1." goes at 5, the
        // name at 35, and the score ends at 445.
        const int x = last ? kValueRight - fm.horizontalAdvance(texts[i])
                           : columns.value(i, columns.isEmpty() ? 5 : columns.last());
        p.drawText(x + offset.x(), baseline, texts[i]);
    }
}

} // namespace

NameHeadline playerNameHeadline(const QString& name, bool clubMember) {
    const qsizetype n = withoutTrailingBlanks(name).size();
    // A club member's name, or a name of up to seven characters once trailing blanks are dropped,
    // keeps the largest headline. For example, a name of 15 characters is over 13, so it gets 14
    // points at top 27.
    if (clubMember || n <= 7)
        return {24, 16};
    if (n > 16)
        return {12, 28};
    if (n > 13)
        return {14, 27};
    if (n > 10)
        return {16, 25};
    return {20, 21};
}

TFormInfo::TFormInfo(QWidget* parent)
    : QDialog(parent), picture_(new AnimatedPicture(this)), heading1_(new TFynLabel(this)),
      heading2_(new TFynLabel(this)), tableView_(new QLabel(this)), ok_(new StyledButton(this)) {
    setObjectName(QStringLiteral("FormInfo"));
    setModal(true);
    picture_->setObjectName(QStringLiteral("RxGIFAn1"));
    heading1_->setObjectName(QStringLiteral("FynLabel1"));
    heading2_->setObjectName(QStringLiteral("FynLabel2"));
    tableView_->setObjectName(QStringLiteral("Image1"));
    ok_->setObjectName(QStringLiteral("CButton1"));
    ok_->setText(QStringLiteral("Ok"));
    connect(ok_, &StyledButton::activated, this, &QDialog::accept);
    connect(picture_, &AnimatedPicture::frameChanged, this, [this](int frame) {
        // On page 1 the animation stops when it reaches frame 10.
        if (page_ == 1 && frame == 10)
            picture_->stop();
    });
}

QList<QStringList> TFormInfo::tableRows() const {
    QList<QStringList> rows;
    if (page_ == 1) {
        for (int r = 1; r <= 10; ++r) {
            // value returns an empty row for a missing place, so page 1 always has ten numbered
            // rows.
            const ChampionRow c = champions_.value(r - 1);
            rows.append({QString::number(r) + QLatin1Char('.'), c.name, c.score});
        }
    } else if (page_ == 2) {
        // Page 2 shows at most the first ten records. Each record fills three cells: the date,
        // "first / second", and "score:score".
        for (const NetworkGameRow& g : networkGames_.mid(0, 10))
            rows.append({g.date,
                         withoutTrailingBlanks(g.firstName) + QStringLiteral(" / ") + g.secondName,
                         g.firstScore + QLatin1Char(':') + g.secondScore});
    } else {
        // Any page other than 1 and 2 is treated as page 3: ten label and value pairs, in the
        // order of PlayerStatistics::values.
        const Word* labels[10] = {
            &w::InTotalRounds,     &w::InTotalPrizes, &w::InTotalPenalties, &w::InTotalDrawnGames,
            &w::GeneralScore,      &w::RoundsInCycle, &w::PrizesInCycle,    &w::PenaltiesInCycle,
            &w::DrawnGamesInCycle, &w::ScoreInCycle};
        for (int i = 0; i < 10; ++i)
            rows.append({wordText(*labels[i], language_), player_.values[static_cast<size_t>(i)]});
    }
    return rows;
}

QImage TFormInfo::drawTable(int page, int theme, const QList<QStringList>& rows) {
    QImage img(kTableSize, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    drawGrid(p, page);
    QFont font = comicPoints(page == 2 ? 10 : 12);
    font.setBold(true);
    p.setFont(font);
    // Page 1 starts names at 35, just after the place number. Pages 2 and 3 start their second
    // text at 95, past the split at 90.
    const QList<int> columns = page == 1 ? QList<int>{5, 35} : QList<int>{5, 95};
    for (int r = 1; r <= std::min<qsizetype>(rows.size(), 10); ++r) {
        // For row 1 the top is 4 on page 2, whose font is smaller, and 2 on the other pages.
        const int top = page == 2 ? 25 * r - 21 : 25 * r - 23;
        const QStringList& texts = rows[r - 1];
        p.setPen(QColor(shadowColour(theme)));
        // The shadow is drawn first and the row colour one pixel right and down, so the coloured
        // text lies over it.
        drawRow(p, texts, columns, top, {0, 0});
        p.setPen(QColor(rowColour(theme, r)));
        drawRow(p, texts, columns, top, {1, 1});
    }
    return img;
}

void TFormInfo::prepare() {
    const TThemeColours& colours = themeColours(theme_);
    prepareButton(ok_, colours, comicPixels(24));
    for (TFynLabel* l : {heading1_, heading2_}) {
        l->setFont(comicPixels(48));
        l->setFontColour(colours.HeadingColour);
    }
    heading2_->hide();
    if (page_ == 2)
        layOutNetworkGames();
    else if (page_ == 3)
        layOutPlayer();
    else
        layOutChampions();
    // The table is built after the layout, because the page 2 layout may reload the network-game
    // records it shows.
    table_ = drawTable(page_, theme_, tableRows());
    tableView_->setPixmap(QPixmap::fromImage(table_));
    // Centring comes last, once placeTable has fixed the window's size.
    centreOnParent(this);
}

void TFormInfo::placeTable(int top, int buttonTop, int clientHeight) {
    // The window is 470 wide: the 450 table and button with 10-pixel margins.
    setFixedSize(470, clientHeight);
    tableView_->setGeometry(10, top, kTableSize.width(), kTableSize.height());
    ok_->setGeometry(10, buttonTop, 450, 35);
}

namespace {

void placeHeading(TFynLabel* label, const QString& text, int points, int top, int width) {
    label->setFontSize(points);
    label->setCaption(text);
    // The label is as tall as the font's line plus 4 pixels.
    label->setGeometry(10, top, width, QFontMetrics(label->font()).height() + 4);
    label->show();
}

} // namespace

void TFormInfo::layOutChampions() {
    setWindowTitle(wordText(w::Champions, language_));
    placeHeading(heading1_, wordText(w::Champions, language_), 30, 40, 320);
    picture_->setAnimation(dialogAnimation(QStringLiteral("GSafeMBg")));
    picture_->move(330, 5);
    picture_->play();
    placeTable(140, 405, 450);
}

void TFormInfo::layOutNetworkGames() {
    // When a reader is set, its records replace any rows given through setNetworkGames, each time
    // the page is shown.
    if (readNetworkGames_)
        networkGames_ = readNetworkGames_();
    setWindowTitle(wordText(w::HistoryOfNetworkGames, language_));
    placeHeading(heading1_, wordText(w::History, language_), 28, 20, 350);
    placeHeading(heading2_, wordText(w::OfNetworkGames, language_), 28, 90, 350);
    picture_->setAnimation(dialogAnimation(QStringLiteral("GRose")));
    picture_->move(360, 5);
    // On this page the picture is set to frame 10 and not played, so it stays still.
    picture_->setFrame(10);
    placeTable(170, 435, 480);
}

void TFormInfo::layOutPlayer() {
    const QString name = withoutTrailingBlanks(player_.name);
    setWindowTitle(wordText(w::InformationAboutPlayer, language_) + name);
    // Only the club member's slot gets the fixed headline size, whatever the name's length.
    const NameHeadline h = playerNameHeadline(name, slot_ == kClubMemberSlot);
    placeHeading(heading1_, name, h.points, h.top, 335);
    picture_->setAnimation(dialogAnimation(QStringLiteral("GInfo")));
    picture_->move(345, 5);
    picture_->play();
    placeTable(80, 350, 390);
}

void TFormInfo::showPage(int page, int theme, int language) {
    page_ = page;
    theme_ = theme;
    language_ = language;
    // exec shows the window, which runs prepare through showEvent, and returns once the window
    // closes.
    exec();
}

void TFormInfo::showEvent(QShowEvent* event) {
    prepare();
    QDialog::showEvent(event);
}

void TFormInfo::hideEvent(QHideEvent* event) {
    // Every hide clears the animation, and the next show sets it up again.
    picture_->clear();
    QDialog::hideEvent(event);
}

void TFormInfo::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(theme_));
}

} // namespace talvern
