/*
 * Loads the board of a saved position file for the analyser: opens the file, reads at most one
 * byte past the size limit, parses the bytes with readSavedPosition and keeps only the board. Each
 * failure sets error to a message starting with the path.
 */
#include "positionfile.h"

#include "core/notation.h"

#include <QFile>

namespace talvern::analyse {

namespace {

// A saved position is about 90 bytes; anything far larger is not one.
constexpr qint64 kMaxFileSize = 4096;

} // namespace

std::optional<GameBoard> readPositionFile(const std::string& path, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    // Reading one byte past the limit separates a file of exactly 4096 bytes, which is accepted,
    // from one of 4097 or more, which is refused.
    const QByteArray text = file.read(kMaxFileSize + 1);
    if (text.size() > kMaxFileSize) {
        error = path + ": not a saved position (larger than " + std::to_string(kMaxFileSize) +
                " bytes)";
        return std::nullopt;
    }
    QString why;
    const std::optional<SavedPosition> position = readSavedPosition(text, &why);
    if (!position) {
        error = path + ": not a saved position: " + why.toStdString();
        return std::nullopt;
    }
    return position->board;
}

} // namespace talvern::analyse
