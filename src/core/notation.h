#pragma once
// Cell notation, the move history and the saved position file.
//
// A cell is a letter and a digit seen from the first mover's side: with the
// local player (side 2) first, column 3 is A and row 10 is 1; with side 1
// first, column 10 is A and row 3 is 1.

#include "board.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvern {

QString cellName(Cell cell, int firstMover);

// The lines of the history box: date, time, names, a blank line, then one line
// per move number ("01. H3:H4 C6:C5").
class MoveHistory {
public:
    void start(const QDateTime& when, const QString& localName, const QString& opponentName,
               int firstMover);
    void setFirstMover(int firstMover) { firstMover_ = firstMover; }
    void addMoveToHistory(int side, Cell origin, Cell destination);
    // A side without a legal move passed: "--" stands in its place, so the
    // numbering goes on as if it had moved.
    void addPassToHistory(int side);
    const QStringList& lines() const { return lines_; }
    int moveNumber() const { return moveNumber_; }

private:
    QStringList lines_;
    int moveNumber_ = 1;
    int firstMover_ = 2;
};

struct SavedPosition {
    GameBoard board;
    int firstMover = 2;
};

// The nine-line file: rows 3 to 10 as eight digits each, then the first mover.
QByteArray writeSavedPosition(const GameBoard& board, int firstMover);
// Refuses (nullopt, with a reason) a file with fewer than eight lines or a
// line whose first eight characters are not all 0, 1 or 2.
std::optional<SavedPosition> readSavedPosition(const QByteArray& content, QString* error = nullptr);

} // namespace talvern
