/*
 * StatGrid paints a two-column table of labels and values in coloured bands. TFStat places the
 * grid under an icon and a drawn heading. Each time it is shown it relabels the rows, clears the
 * values and asks for the world statistics asynchronously, writing the answer into the value
 * column. The like button sends a like under the guest nickname, asking for a nickname first while
 * the first guest nick is still set. On success it raises the shown like count, shows the nick as
 * the last like and saves the settings. settings_ refers to the caller's settings and is written
 * here.
 */
#include "formstat.h"

#include "core/textcheck.h"
#include "core/wire.h"
#include "core/words.h"
#include "records/settings.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QInputDialog>
#include <QLabel>
#include <QPainter>

namespace talvern {

namespace {

constexpr QSize kHeadingSize(300, 40);
constexpr int kMargin = 10;
constexpr int kCellPad = 5;
// Shown in the first value cell when the read fails.
const QString kNoConnect = QStringLiteral("No Connect");

// The left column's texts, top to bottom.
const Word* const kRowWords[StatGrid::kRows] = {
    &w::NumberOfStarts,    &w::NumberOfUniqueStarts, &w::Likes,         &w::LastLike,
    &w::PlayedGamesWithPc, &w::ManWonQuantity,       &w::PcWonQuantity, &w::DrawnGamesQuantity,
    &w::ManWonScore,       &w::PcWonScore,           &w::PlayedGamesNet};

} // namespace

// ---- The grid ---------------------------------------------------------------------------

StatGrid::StatGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SG"));
    // The size comes from the constants alone. Each column of cells_ is filled with kRows empty
    // strings so that setCell can index any row.
    setFixedSize(kLeftWidth + kRightWidth, kRows * kRowHeight);
    for (QStringList& column : cells_)
        for (int r = 0; r < kRows; ++r)
            column << QString();
}

void StatGrid::setCell(int row, int column, const QString& text) {
    // Column 0 holds the labels and column 1 the values; each change repaints the grid.
    cells_[column][row] = text;
    update();
}

QRgb StatGrid::bandColour(int row) {
    // Rows 0–1 use a reddish band, rows 2–3 a greenish one, and every later row a bluish one.
    if (row < 2)
        return qRgb(255, 204, 204);
    if (row < 4)
        return qRgb(204, 255, 204);
    return qRgb(204, 204, 255);
}

void StatGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const QColor text = palette().color(QPalette::WindowText);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QRect cell(c == 0 ? 0 : kLeftWidth, r * kRowHeight,
                             c == 0 ? kLeftWidth : kRightWidth, kRowHeight);
            // Each cell fades from its band colour at the top to white at the bottom.
            QLinearGradient g(cell.topLeft(), cell.bottomLeft());
            g.setColorAt(0, QColor(bandColour(r)));
            g.setColorAt(1, Qt::white);
            p.fillRect(cell, g);
            p.setPen(Qt::gray);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(text);
            const QString& t = cells_[c][r];
            // Labels are left-aligned kCellPad in from the cell's left edge. Values end kCellPad
            // before the cell's right edge: x = right + 1 − pad − text width.
            const int x = c == 0 ? cell.left() + kCellPad
                                 : cell.right() + 1 - kCellPad - fm.horizontalAdvance(t);
            p.drawText(x, cell.top() + kCellPad + fm.ascent(), t);
        }
    }
}

// ---- The window -------------------------------------------------------------------------

TFStat::TFStat(TSettings& settings, QString programFolder, QWidget* parent)
    : QDialog(parent), settings_(settings), folder_(std::move(programFolder)),
      image1_(new QLabel(this)), image2_(new QLabel(this)), grid_(new StatGrid(this)),
      label1_(new QLabel(this)), button2_(new StyledButton(this)),
      button1_(new StyledButton(this)) {
    setObjectName(QStringLiteral("FStat"));
    setModal(true);
    image1_->setObjectName(QStringLiteral("Image1"));
    image2_->setObjectName(QStringLiteral("Image2"));
    label1_->setObjectName(QStringLiteral("Label1"));
    button2_->setObjectName(QStringLiteral("Button2"));
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setText(QStringLiteral("Ok"));
    connect(button1_, &StyledButton::activated, this, &QDialog::accept);
    connect(button2_, &StyledButton::activated, this, &TFStat::Button2Click);
    layOut();
}

void TFStat::layOut() {
    // The width is the two grid columns plus a 10-pixel margin on each side.
    const int width = 2 * kMargin + StatGrid::kLeftWidth + StatGrid::kRightWidth;
    image1_->setGeometry(kMargin, kMargin, 48, 48);
    image2_->setGeometry(width - kMargin - kHeadingSize.width(), kMargin + 4, kHeadingSize.width(),
                         kHeadingSize.height());
    // The grid starts 8 px below the 48-pixel icon.
    int top = kMargin + 48 + 8;
    grid_->move(kMargin, top);
    top += grid_->height() + 6;
    label1_->setGeometry(kMargin, top, width - 2 * kMargin, 20);
    top += 26;
    button2_->setGeometry(kMargin, top, width - 2 * kMargin, 32);
    top += 38;
    button1_->setGeometry(kMargin, top, width - 2 * kMargin, 32);
    // The height ends at the last button's bottom plus the margin.
    setFixedSize(width, top + 32 + kMargin);
}

void TFStat::showEvent(QShowEvent* event) {
    const TThemeColours& colours = themeColours(settings_.Theme);
    const int lang = settings_.Language;
    setWindowTitle(wordText(w::Statistics, lang));
    image1_->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("Stat48"), {48, 48})));
    label1_->setText(wordText(w::StatisticsSinceVersion37, lang));
    button2_->setText(wordText(w::ILikeThisGame, lang));
    prepareButton(button2_, colours, comicPixels(18));
    prepareButton(button1_, colours, comicPixels(18));
    // The labels are set again and the values cleared at each show, so old numbers do not stay
    // while a new read is under way.
    fillLabels();
    // Once a like has been sent, the button stays off.
    button2_->setEnabled(!settings_.LikeSent);
    drawHeading();
    QDialog::showEvent(event);
    // The read starts after the base class has handled the show; the answer arrives later in
    // showStatistics.
    readStatistics();
}

void TFStat::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(settings_.Theme));
}

void TFStat::fillLabels() {
    for (int r = 0; r < StatGrid::kRows; ++r) {
        grid_->setCell(r, 0, wordText(*kRowWords[r], settings_.Language) + QLatin1Char(':'));
        grid_->setCell(r, 1, QString());
    }
}

void TFStat::readStatistics() {
    // Stays false until the read's callback runs.
    answered_ = false;
    worldstats::readStats(QUrl(settings_.StatUrl), this,
                          [this](bool ok, const TFynStat& s) { showStatistics(ok, s); });
}

void TFStat::showStatistics(bool ok, const TFynStat& s) {
    answered_ = true;
    if (!ok) {
        // Only the first value cell shows the failure; the others stay empty.
        grid_->setCell(0, 1, kNoConnect);
        return;
    }
    // Stat4 is text; the like answer writes the guest nick into the same row 3.
    const QStringList values{QString::number(s.Stat1), QString::number(s.Stat2),
                             QString::number(s.Stat3), s.Stat4};
    for (int r = 0; r < 4; ++r)
        grid_->setCell(r, 1, values[r]);
    for (int r = 4; r < StatGrid::kRows; ++r)
        grid_->setCell(r, 1, QString::number(s.StatX[static_cast<size_t>(r - 4)]));
}

// "WORLD STATS" centred at y 1 in the heading colour over its shadow (half
// the brightness, one pixel lower and to the right), on the dialog gradient.
void TFStat::drawHeading() {
    const TThemeColours& c = themeColours(settings_.Theme);
    heading_ = QImage(kHeadingSize, QImage::Format_RGB32);
    QPainter p(&heading_);
    // The gradient is offset by the strip's own y and spans the dialog's height, so the heading
    // strip matches the dialog background painted behind it.
    FillGradient(c.DialogTopColour, c.DialogBottomColour, -image2_->y(), height() - image2_->y(), p,
                 kHeadingSize.width());
    p.setFont(comicPixels(34, true));
    const QString text = QStringLiteral("WORLD STATS");
    const QFontMetrics fm(p.font());
    const int x = (kHeadingSize.width() - fm.horizontalAdvance(text)) / 2;
    const int baseline = 1 + fm.ascent();
    const QColor heading(c.HeadingColour);
    // The shadow halves each channel, for example (200, 100, 50) becomes (100, 50, 25).
    p.setPen(QColor(heading.red() / 2, heading.green() / 2, heading.blue() / 2));
    p.drawText(x + 1, baseline + 1, text);
    p.setPen(heading);
    p.drawText(x, baseline, text);
    p.end();
    image2_->setPixmap(QPixmap::fromImage(heading_));
}

// Asks for a nickname until the text check lets it pass; closing the box
// keeps the nickname it showed.
bool TFStat::askNick() {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("NickBox"));
    const QString caption = wordText(w::Nick, settings_.Language);
    box.setWindowTitle(caption);
    box.setLabelText(caption);
    QString nick = settings_.GuestNick;
    // Cancel reverts to settings_.GuestNick, which is then checked like a typed nickname; the box
    // returns only once lampAccepts passes.
    do {
        box.setTextValue(nick);
        if (box.exec() == QDialog::Accepted)
            nick = box.textValue();
        else
            nick = settings_.GuestNick;
    } while (!lampAccepts(textLamp(nick, TextKind::Nick)));
    // The nickname is cut to kGuestNickMax after the check, and the method returns true whenever
    // it returns.
    settings_.GuestNick = nick.left(kGuestNickMax);
    return true;
}

void TFStat::Button2Click() {
    // Only the first guest nick prompts for a nickname, and askNick's result is not checked here.
    if (settings_.GuestNick == QLatin1String(kFirstGuestNick))
        askNick();
    button2_->setEnabled(false); // one like at a time
    worldstats::reportLike(QUrl(settings_.StatUrl), settings_.GuestNick, this, [this](bool ok) {
        if (!ok) {
            // On failure the button comes back only if no like was sent earlier.
            button2_->setEnabled(!settings_.LikeSent);
            Q_EMIT likeAnswered(false);
            return;
        }
        // The like count goes up only when the cell holds an integer. "No Connect" or an empty
        // cell is left as it is.
        const auto likes = wire::readInteger(grid_->cell(2, 1));
        if (likes)
            grid_->setCell(2, 1, QString::number(*likes + 1));
        grid_->setCell(3, 1, settings_.GuestNick);
        settings_.LikeSent = true;
        // Saved to the program folder so LikeSent persists and the button stays off at the next
        // show.
        WriteSettings(settings_, folder_);
        Q_EMIT likeAnswered(true);
    });
}

} // namespace talvern
