#pragma once
// The remembered club log-in "FynUser.fyn", one folder above the program
// folder so that every program of the family finds the same member: three
// lines of code page 1251 text with CR LF ends, "Fyn User File", the
// nickname and the password scrambled under its own key word. Other
// programs of the family read it, so the format stays; it is written whole
// (a new file that replaces the old one) and readable by its owner only.

#include <QByteArray>
#include <QString>

#include <optional>

namespace talvern {

inline constexpr char kUserFileName[] = "FynUser.fyn";
inline constexpr char kUserFileHeader[] = "Fyn User File";

// The file one folder above programFolder.
QString userFilePath(const QString& programFolder);

QString scramblePassword(const QString& password);
QString unscramblePassword(const QString& scrambled);

// A password as it may be sent after the user file: space, "#" and "$"
// become "-".
QString cleanPassword(QString password);

struct UserFileEntry {
    QString nick;
    QString scrambled; // the password as scramblePassword wrote it
};

// Nothing when the file is missing, unreadable or foreign (first line other
// than the header, letter case included); missing lines read as empty texts.
std::optional<UserFileEntry> loadUserFile(const QString& path);

// False when the file could not be written whole (the old one stays).
bool saveUserFile(const QString& path, const QString& nick, const QString& scrambled);

// Deletes the file; true when no file is left there.
bool deleteUserFile(const QString& path);

} // namespace talvern
