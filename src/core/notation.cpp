/*
 * Formats board cells as a letter and a digit, keeps the lines of the move history box, and writes
 * and reads the nine-line saved position file. MoveHistory must be start()ed before moves are
 * added: start() lays down four header lines, and from index 4 on each move number has one line,
 * which the first mover opens and the second mover completes.
 */
#include "notation.h"

namespace talvern {

QString cellName(Cell cell, int firstMover) {
    const bool localFirst = firstMover != Side1;
    // With the local player first, column 7 row 5 gives letter 4 and digit 6, "E6"; with side 1
    // first, the same cell gives letter 3 and digit 3, "D3".
    const int letter = localFirst ? cell.col - 3 : 10 - cell.col;
    const int digit = localFirst ? 11 - cell.row : cell.row - 2;
    return QString(QChar(u'A' + letter)) + QString::number(digit);
}

void MoveHistory::start(const QDateTime& when, const QString& localName,
                        const QString& opponentName, int firstMover) {
    firstMover_ = firstMover;
    moveNumber_ = 1;
    lines_ = {when.toString(QStringLiteral("dd.MM.yyyy")), when.toString(QStringLiteral("hh:mm")),
              localName + QLatin1Char('/') + opponentName, QStringLiteral(" ")};
}

void MoveHistory::addMoveToHistory(int side, Cell origin, Cell destination) {
    const QString move =
        cellName(origin, firstMover_) + QLatin1Char(':') + cellName(destination, firstMover_);
    if (side == firstMover_) {
        // The first mover opens a new line and leaves moveNumber_ as it is. Numbers are padded to
        // two digits: 1 reads "01", and 100 stays "100".
        lines_.append(QStringLiteral("%1. ").arg(moveNumber_, 2, 10, QLatin1Char('0')) + move);
        return;
    }
    const qsizetype line = 3 + moveNumber_; // line 4 + move number, counting from 1
    if (line < lines_.size())
        lines_[line] += QLatin1Char(' ') + move;
    else // the first mover passed: the line starts with the second mover's move
        lines_.append(QStringLiteral("%1. -- ").arg(moveNumber_, 2, 10, QLatin1Char('0')) + move);
    // Only the second mover's call advances the number, so the two half-moves share one line.
    ++moveNumber_;
}

void MoveHistory::addPassToHistory(int side) {
    if (side == firstMover_) {
        lines_.append(QStringLiteral("%1. --").arg(moveNumber_, 2, 10, QLatin1Char('0')));
        return;
    }
    const qsizetype line = 3 + moveNumber_;
    if (line < lines_.size())
        lines_[line] += QStringLiteral(" --");
    else // both sides passed in a row
        lines_.append(QStringLiteral("%1. -- --").arg(moveNumber_, 2, 10, QLatin1Char('0')));
    ++moveNumber_;
}

QByteArray writeSavedPosition(const GameBoard& board, int firstMover) {
    QByteArray out;
    // Each row becomes one line of digits, '0' plus the cell's value, ended by CRLF.
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c)
            out.append(static_cast<char>('0' + board.at(r, c)));
        out.append("\r\n");
    }
    out.append(firstMover == Side1 ? "1\r\n" : "2\r\n");
    return out;
}

std::optional<SavedPosition> readSavedPosition(const QByteArray& content, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<SavedPosition> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (content.size() > 4096)
        return fail(QStringLiteral("the file is too large"));
    // Splitting on '\n' and then dropping a trailing '\r' accepts both LF and CRLF files. The
    // empty piece after the final line end is removed first.
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (lines.size() < 8)
        return fail(QStringLiteral("fewer than eight lines"));
    SavedPosition pos;
    setupBoard(pos.board);
    // setupBoard gives the starting board, and then the 8x8 cells at rows and columns 3 to 10 are
    // overwritten. Characters after the eighth on a line are ignored, and error texts count lines
    // and places from 1.
    for (int i = 0; i < 8; ++i) {
        const QByteArray& l = lines[i];
        if (l.size() < 8)
            return fail(QStringLiteral("line %1 has fewer than eight digits").arg(i + 1));
        for (int j = 0; j < 8; ++j) {
            const char ch = l[j];
            if (ch < '0' || ch > '2')
                return fail(
                    QStringLiteral("line %1, place %2: expected 0, 1 or 2").arg(i + 1).arg(j + 1));
            pos.board.at(i + 3, j + 3) = static_cast<std::uint8_t>(ch - '0');
        }
    }
    // Side 1 moves first only when a ninth line is exactly "1"; a missing ninth line or any other
    // text gives side 2.
    pos.firstMover = lines.size() > 8 && lines[8] == "1" ? Side1 : Side2;
    return pos;
}

} // namespace talvern
