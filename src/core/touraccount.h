#pragma once
// The world tournament account: the record, its file "Talvern.wot" (ten
// lines, the identity enciphered, sealed by a checksum), the key that proves
// it, the check of the account window's texts, and the readers of the club's
// tournament replies (account, tables, place, top ten). No widgets, no I/O
// but bytes in and out.

#include "core/rating.h"
#include "core/textcheck.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvern::tour {

constexpr int kGameKindNumber = 25;
constexpr int kKeyLength = 30;
constexpr int kTableCount = 10;
constexpr int kEmailTyped = 15; // what the account window lets one type
inline constexpr const char* kAccountFileName = "Talvern.wot";
// A real account file is a few hundred bytes; anything far longer is not ours.
constexpr qint64 kMaxAccountFileBytes = 4096;
inline constexpr const char* kNoDate = "00.00.0000";

struct TFynTour {
    int GID = 0;
    QString Nick;
    QString Country = QStringLiteral("1-001");
    QString City;
    QString Sex = QStringLiteral("M");
    QString Email;
    QString Key;
    QString Date1 = QLatin1String(kNoDate);
    double Rating = StartRating;
    qint64 Sessions = 0;
    QString Date2 = QLatin1String(kNoDate);
    qint64 R13 = 0, R14 = 0;
    QString R15 = QStringLiteral("#");
    qint64 Place = 0;
};

struct TFynTable {
    int GID = kGameKindNumber;
    QString Nick = QStringLiteral("#");
    double Rating = 0;
    QString Ip = QStringLiteral("#");
    int Port = 0;
    QString Key = QStringLiteral("#");
    int R1 = 0, R2 = 0;
    QString R3 = QStringLiteral("#");
    bool occupied() const { return Nick != QLatin1String("#") && !Nick.isEmpty(); }
};

// ---- The account file ----------------------------------------------------

// Rotate-xor over the bytes: X ^= byte rotated left by (index mod 32), read
// as a signed 32-bit number.
qint32 accountChecksum(const QByteArray& joinedLines);

// The ten CR LF lines of the file for this account.
QByteArray accountFileBytes(const TFynTour& account);

// The identity fields (Nick, Country, City, Email, Sex, Key; GID 25) of a
// file that passes every check: at most kMaxAccountFileBytes, ten lines, the
// checksum line equal to the checksum of lines 1 to 9, line 1 our game kind.
std::optional<TFynTour> readAccountFile(const QByteArray& bytes);

// 30 characters from the 62 letters and digits, each drawn uniformly from the
// system's cryptographic random source.
QString newAccountKey();

// Today as the account's dates are written: "dd.MM.yyyy".
QString today();

// ---- The account window's texts (the lamps: core/textcheck.h) -------------

// "Create" may be pressed: nickname and city not red, e-mail green.
bool mayCreate(const QString& nick, const QString& city, const QString& email);

// ---- Replies -------------------------------------------------------------

enum class AccountRead { Valid, NoAnswer, Unknown, NoLocalAccount };

// Applies the read account reply to the account (Date1 ... R15) and says
// which of the four results it is. `exchangeOk` false: no answer.
AccountRead applyAccountReply(bool exchangeOk, const QString& reply, TFynTour& account);

struct TableList {
    QList<TFynTable> tables = QList<TFynTable>(kTableCount);
    bool ok = false;
};
// The ten entries in reply order; ok false when the exchange failed or a
// port was not a number (the entries before it are kept).
TableList readTableList(bool exchangeOk, const QString& reply);

// Up to ten accounts (Place, Nick, Country, City, Sex, Rating, Sessions);
// entries the reply does not fill keep Nick "#".
QList<TFynTour> readTopAccounts(const QString& reply);

// A rating as the lobby and the top ten show it: whole numbers without decimals.
QString ratingText(double rating);

// The values of the tournament requests, in the catalog's order.
QStringList publishValues(const TFynTable& own);
QStringList registerValues(const TFynTour& account);
QStringList ratingValues(const TFynTour& account);

} // namespace talvern::tour
