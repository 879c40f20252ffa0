/*
 * Loads the board and piece pictures and keeps the board in three layers: loaded_ as read, clean_
 * with the labels of the first mover, and image_ with the pieces on it. setLabelOrientation
 * rebuilds clean_ from loaded_ and resets image_ to it, which wipes the pieces, so drawAll must
 * follow. drawCell restores a cell's pixels from clean_, so clean_ must be current before any cell
 * is redrawn.
 */
#include "boardpicture.h"

#include "core/artnames.h"
#include "ui/containers.h"
#include "ui/pictures.h"

#include <QFile>
#include <QPainter>

namespace talvern {

namespace {

QImage loadFrom(const QString& path, QSize standIn, const QString& label) {
    QImage img;
    if (QFile::exists(path) && img.load(path))
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return loadPicture(label, standIn); // a labelled stand-in
}

// A stand-in board: a plain field of light and dark cells, so that a build
// without the art still plays.
QImage standInBoard(int board) {
    const BoardGeometry& g = boardGeometry(board);
    QImage img(g.picture, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x5a, 0x3a, 0x22));
    QPainter p(&img);
    for (int r = 3; r <= 10; ++r)
        for (int c = 3; c <= 10; ++c) {
            // Cells with odd r + c are dark: (3,4) is dark and (3,3) light.
            const QColor colour = (r + c) % 2 ? QColor(0x8b, 0x5a, 0x2b) : QColor(0xe8, 0xd0, 0xa0);
            if (g.perspective)
                p.fillRect(QRect(pieceBox(g, c, r) + QPoint(2, 2), QSize(36, 36)), colour);
            else
                p.fillRect(QRect(cellOrigin(g, r, c), QSize(g.cell, g.cell)), colour);
        }
    return img;
}

} // namespace

BoardPicture::Loaded BoardPicture::loadBoardPicture(int board) {
    Loaded result;
    // A board number out of range becomes 0.
    result.board = board >= 0 && board < kBoardCount ? board : 0;
    // Only library boards need the container; if it fails to open, board 0 is used and the caller
    // is told.
    if (!isBuiltInBoard(result.board) && !openContainer(QLatin1String(kBoardContainer))) {
        result.containerMissing = true;
        result.board = 0;
    }
    // board_ is set before geometry(), which reads it.
    board_ = result.board;
    const BoardGeometry& g = geometry();
    const BoardNames names = boardNames(board_);
    QImage img;
    if (QFile::exists(names.picture) && img.load(names.picture))
        loaded_ = img.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(g.picture);
    else
        loaded_ = standInBoard(board_);
    const int stripLength = 8 * 40;
    letters_ = loadFrom(names.letters, {stripLength, 14}, QStringLiteral("letters"));
    digits_ = loadFrom(names.digits, {14, stripLength}, QStringLiteral("digits"));
    // Reapplies the stored first mover, so labels match the new board. This also resets image_ to
    // the bare board.
    setLabelOrientation(firstMover_);
    return result;
}

void BoardPicture::loadPiecePictures(int pieceSet) {
    pieceSet_ = pieceSet;
    const PieceNames n = pieceNames(pieceSet);
    white_ = loadPicture(n.white, {40, 40});
    red_ = loadPicture(n.red, {40, 40});
    whiteSmall_ = loadPicture(n.whiteSmall, {25, 25});
    redSmall_ = loadPicture(n.redSmall, {25, 25});
}

void BoardPicture::setLabelOrientation(int firstMover) {
    firstMover_ = firstMover;
    // Starting again from loaded_ each time keeps label strips from piling up; a non-Side1 first
    // mover keeps loaded_'s own labels.
    clean_ = loaded_;
    if (firstMover == Side1) {
        QPainter p(&clean_);
        p.drawImage(geometry().lettersStrip, letters_);
        p.drawImage(geometry().digitsStrip, digits_);
    }
    image_ = clean_;
}

QRect BoardPicture::pieceRect(int row, int col) const {
    const BoardGeometry& g = geometry();
    if (g.perspective)
        return {pieceBox(g, col, row), QSize(40, 40)};
    return {cellOrigin(g, row, col), QSize(g.cell, g.cell)};
}

void BoardPicture::drawPiece(QPainter& painter, int row, int col, int value) const {
    if (value == Side1 || value == Side2)
        painter.drawImage(piecePosition(geometry(), row, col), piece(value));
}

void BoardPicture::drawCell(int row, int col, const GameBoard& board) {
    QPainter p(&image_);
    const QRect r = pieceRect(row, col);
    // Source mode copies the clean pixels, alpha included, replacing everything drawn there
    // before.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(r.topLeft(), clean_, r);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!geometry().perspective) {
        drawPiece(p, row, col, board.at(row, col));
        return;
    }
    // The clip keeps neighbours' pieces inside this cell's rectangle. Rows -2..+2 and columns
    // -1..+1 are drawn in row order, so lower rows cover upper ones.
    p.setClipRect(r);
    for (int rr = std::max(kFieldFirst, row - 2); rr <= std::min(kFieldLast, row + 2); ++rr)
        for (int cc = std::max(kFieldFirst, col - 1); cc <= std::min(kFieldLast, col + 1); ++cc)
            if (pieceRect(rr, cc).intersects(r))
                drawPiece(p, rr, cc, board.at(rr, cc));
}

void BoardPicture::drawAll(const GameBoard& board) {
    // Only the piece on {0,0} would be skipped, so every piece is drawn when {0,0} is outside
    // kFieldFirst..kFieldLast.
    image_ = imageWithout({0, 0}, board);
}

QImage BoardPicture::imageWithout(Cell cell, const GameBoard& board) const {
    QImage img = clean_;
    QPainter p(&img);
    for (int r = kFieldFirst; r <= kFieldLast; ++r)
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            const int v = board.at(r, c);
            if (!(cell == Cell{r, c}))
                drawPiece(p, r, c, v);
        }
    return img;
}

const QImage& BoardPicture::piece(int side) const {
    // The first mover gets white_ whatever its side number; the other side gets red_.
    return side == firstMover_ ? white_ : red_;
}

const QImage& BoardPicture::smallPiece(int side) const {
    return side == firstMover_ ? whiteSmall_ : redSmall_;
}

} // namespace talvern
