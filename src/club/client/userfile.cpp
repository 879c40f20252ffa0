/*
 * Reads, writes and deletes the remembered log-in file, and turns a password to and from its
 * scrambled form by enciphering its code page 1251 bytes under the user-file key word.
 */
#include "userfile.h"

#include "core/cp1251.h"
#include "core/textcipher.h"
#include "records/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvern {

namespace {

// Longer files are not ours.
constexpr qint64 kUserFileMaxBytes = 4096;

} // namespace

QString userFilePath(const QString& programFolder) {
    // Cleaning drops any trailing separator, so "/opt/club/bin" and "/opt/club/bin/" both give
    // "/opt/club/FynUser.fyn": the path of the cleaned folder is its parent.
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    return QDir(QFileInfo(folder).path()).filePath(QLatin1String(kUserFileName));
}

QString scramblePassword(const QString& password) {
    // Latin-1 maps each enciphered byte to exactly one character, and toLatin1 in
    // unscramblePassword maps it back unchanged.
    return QString::fromLatin1(EncipherText(toCp1251(password), keywords::UserFile));
}

QString unscramblePassword(const QString& scrambled) {
    return fromCp1251(DecipherText(scrambled.toLatin1(), keywords::UserFile));
}

QString cleanPassword(QString password) {
    for (QChar& c : password)
        if (c == u' ' || c == u'#' || c == u'$')
            c = u'-';
    return password;
}

std::optional<UserFileEntry> loadUserFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte beyond the limit tells a file of exactly 4096 bytes from a longer one.
    const QByteArray content = file.read(kUserFileMaxBytes + 1);
    if (content.size() > kUserFileMaxBytes)
        return std::nullopt;
    QList<QByteArray> lines = content.split('\n');
    // Chopping a trailing CR lets files with CR LF and with bare LF ends read alike.
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // An empty file splits into one empty line, which fails the header check.
    if (lines.value(0) != kUserFileHeader)
        return std::nullopt;
    return UserFileEntry{fromCp1251(lines.value(1)), fromCp1251(lines.value(2))};
}

bool saveUserFile(const QString& path, const QString& nick, const QString& scrambled) {
    const QByteArray content = QByteArray(kUserFileHeader) + "\r\n" + toCp1251(nick) + "\r\n" +
                               toCp1251(scrambled) + "\r\n";
    return writePrivateFileAtomically(path, content);
}

bool deleteUserFile(const QString& path) {
    // The result of remove is not used: a file that was never there also ends in true.
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

} // namespace talvern
