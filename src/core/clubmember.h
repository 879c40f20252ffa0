#pragma once
// A club member's records as the game holds them (the account, the profile,
// the statistics of one game, an entry of the top ten) and the readers that
// turn the account page's replies into them. Every reader takes the reply
// text and gives a result value; nothing here throws.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvern {

// The member's profile: fourteen texts in this order.
struct TInfo14 {
    QString Name1, Name2, About, Telephone, EMailO, Skype, WebSite, OK, VK, Telegram, FaceBook,
        Twitter, Instagramm, YouTube;

    // In declared order.
    QStringList texts() const;
    // In the order they travel (WebSite before Skype).
    QStringList wireTexts() const;
    static TInfo14 fromWireTexts(const QStringList& texts);
    bool operator==(const TInfo14&) const = default;
};

// The member account.
struct TFynUser {
    QString Nick, Pw, City, Country1, Country2;
    QChar Sex = u'#';
    QString EMail;
    QString DateR = QStringLiteral("00.00.0000");
    QString R01 = QStringLiteral("#"), R02 = QStringLiteral("#"), R03 = QStringLiteral("#");
    qint64 R04 = 0, R05 = 0, R06 = 0;
    QString PwC; // the password scrambled as in the user file
    TInfo14 Info;
};

// One member's statistics in one game. Fields that only other game kinds
// use stay 0.
struct TFynGame {
    qint64 Kon = 0, Score = 0, Sessions = 0;
    double Rating = 0;
    QChar PlayNow = u'N';
    qint64 R1 = 0;
    QString R2 = QStringLiteral("#");
    qint64 Place = 0, Best = 0, Best5 = 0, Best6 = 0, Best7 = 0, Best8 = 0, KonL = 0;
    QChar WindA = u'\0', WindB = u'\0';
    quint8 WhoL = 0, SkL = 0;
    qint64 Bank = 0;
    quint8 DoBank = 0;
    qint64 Win = 0, WinL = 0, Won = 0, WonL = 0, Nih = 0, NihL = 0, Sco = 0, ScoL = 0;
    bool operator==(const TFynGame&) const = default;
};

// One entry of the top ten.
struct TFynTop10 {
    QString Nick, City, Country;
    QChar Sex = u'M';
    double Rating = 0;
};

// The member's club state; also picks the red, yellow or green lamp.
enum class ClubState { LoggedOut = 1, LoggedIn = 2, RatedPlay = 3 };

namespace member {

// A refusal "no" stands outside the reply's dollar payload: a member whose
// e-mail or city holds the letters n and o next to each other is still read.
bool refused(const QString& reply);

// createMember: 0 created, 1 nickname taken, 2 failed (also for a reply
// that holds neither marker).
int createResult(const QString& reply);

// readMember: the account as sent (nick, pw) filled from the payload's
// fields 1 to 12; nothing when refused or an integer field is unreadable.
std::optional<TFynUser> readMemberReply(const QString& reply, const QString& nick,
                                        const QString& pw);

// readStatistics (both forms read the server's layout: rating best kon win
// won nih sco konl winl wonl nihl scol R1 R2). The fields read before an
// unreadable one keep their values in `partial` when given.
std::optional<TFynGame> readStatisticsReply(const QString& reply, TFynGame* partial = nullptr);

// The values of a statistics write, in the catalog's order after nick and pw.
QStringList statisticsValues(const TFynGame& game);

// readProfile: an empty profile when refused or without payload.
TInfo14 readProfileReply(const QString& reply);

// A profile text as it may travel: "$" and "~" (the reply's separators)
// become spaces.
QString profileText(const QString& text);

// readBalance: the payload as an integer; nothing when refused or unreadable.
std::optional<qint64> readBalanceReply(const QString& reply);

// readTopTen: up to ten entries; fields 2 to 7 of each record.
QList<TFynTop10> readTopTenReply(const QString& reply);

// The transfer's answer: "ok$balance$" or "no$code$".
struct TransferAnswer {
    // TooManyAttempts: the club refused the sender for too many attempts
    // (HTTP 429), whatever the body said.
    enum Code {
        Done = 0,
        LogIn = 1,
        UnknownRecipient = 2,
        NotEnough = 3,
        BadAmount = 4,
        TooManyAttempts,
        Unread
    };
    Code code = Unread;
    qint64 balance = -1; // the sender's new balance when done
};
TransferAnswer readTransferReply(const QString& reply);

} // namespace member
} // namespace talvern
