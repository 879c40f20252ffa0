// Pictures of the account window (every tab, logged out and logged in) and
// of the profile editor with a photo, for the docs folder, against a real
// club server on loopback: account_screenshots <folder>.

#include "club_test_support.h"

#include "club/account/accountwindow.h"
#include "club/account/avatars.h"
#include "club/account/profileeditor.h"
#include "club/account/tabs.h"
#include "club/client/clubaccount.h"
#include "core/countries.h"
#include "ui/fonts/fonts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace talvern;
using namespace talvern::account;
using namespace talvern::testing;

namespace {

// Starts a club server on loopback with an SQLite database, fills it with three members, then
// saves PNG pictures of the account window on the offscreen platform. Each of the window's six
// tabs is saved once logged out and once after logging in as Bob, and last the profile editor is
// saved holding a chosen photo. portrait paints a gradient with a head and shoulders at the avatar
// size and encodes it as JPEG; the same bytes serve the members' uploads and the editor's photo
// file. The club is filled before the window opens, so the window's opening reads find data. The
// exit code is 0 only if the log-in succeeded.
QByteArray portrait(QColor colour) {
    QImage image(AvatarWidth, AvatarHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, AvatarHeight);
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour.darker(150));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 200, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(100, 105), 55, 65);
    p.drawRoundedRect(35, 185, 130, 80, 40, 40);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Forwards to await with the same start function; its one caller passes a lambda that takes a
// receiver and a done callback and starts writeProfile with them.
template <class T, class Start> T wait(Start start) {
    return await<T>(start);
}

// For each member it creates the account through the page, seeds statistics, writes the profile
// and uploads a portrait, all before the window exists.
void fillClub(ClubProcess& club, const QUrl& page) {
    const struct {
        const char* nick;
        const char* pw;
        const char* city;
        const char* country;
        QChar sex;
        qint64 kon, sco;
        QColor colour;
    } members[] = {
        {"Ann", "annpass", "Lyon", "1-015", u'W', 30, 52, QColor(200, 60, 90)},
        {"Bob", "bobpass", "Toronto", "3-009", u'M', 20, 18, QColor(40, 90, 200)},
        {"Chen", "chenpass", "Shanghai", "2-010", u'M', 10, 4, QColor(40, 160, 90)},
    };
    for (const auto& m : members) {
        TFynUser u = newMember(QLatin1String(m.nick), QLatin1String(m.pw));
        u.City = QLatin1String(m.city);
        u.Country2 = QLatin1String(m.country);
        // Country1 is taken from the code in Country2, so the two country fields always agree.
        u.Country1 = countries::fromCode(u.Country2).keyName;
        u.Sex = m.sex;
        create(page, u);
        // Twelve values built from kon and sco: the first is sco / 3 in integer division (Ann: 52
        // / 3 = 17), then kon, then sco in the third and sixth places, the rest zero.
        club.seedStatistics(u.Nick, {m.sco / 3, m.kon, m.sco, 0, 0, m.sco, 0, 0, 0, 0, 0, 0});
        TInfo14 info;
        info.Name1 = u.Nick + QStringLiteral("ie");
        info.Name2 = QStringLiteral("Example");
        info.About = QStringLiteral("Plays every evening");
        info.EMailO = u.Nick.toLower() + QStringLiteral("@example.org");
        info.WebSite = QStringLiteral("https://example.org/") + u.Nick.toLower();
        info.Telegram = QLatin1Char('@') + u.Nick.toLower();
        // Awaited, so each profile is stored before the upload and before the next member.
        wait<club::Result<bool>>(
            [&](QObject* r, auto done) { club::writeProfile(page, u.Nick, u.Pw, info, r, done); });
        club.upload(portrait(m.colour), u.Nick, u.Pw);
    }
    // Bob's balance is set straight in the database; Bob is the member logged in later, so the
    // "in" shots show 1250.
    club.query(QStringLiteral("UPDATE members SET balance = 1250 WHERE nick = 'Bob'"));
}

// names must stay in tab order, one per index 0 to 5; index 2 in state "in" gives
// account-top10-in.png.
void shootTabs(TFAcc1& window, const QString& folder, const char* state) {
    const char* names[] = {"my-account", "my-results", "top10", "fyns", "about-me", "chairman"};
    for (int i = 0; i < 6; ++i) {
        window.tabs()->setCurrentIndex(i);
        // Gives the newly current tab time to lay out and paint before it is grabbed.
        QTest::qWait(150);
        window.grab().save(
            QDir(folder).filePath(QStringLiteral("account-%1-%2.png").arg(names[i], state)));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, because the platform is chosen there; no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installFontSubstitutions();
    // Without an argument the pictures go to the current folder; mkpath creates missing parents
    // and succeeds if the folder exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    ClubProcess club(Db::Sqlite);
    // On a failed start the club's log is printed and the program ends with 1.
    if (!club.start()) {
        qWarning("%s", qPrintable(club.log()));
        return 1;
    }
    const QUrl page = accountPage(club.port());
    fillClub(club, page);
    // Holds the user file, the window's own files and the photo; removed when main returns.
    QTemporaryDir dir;
    ClubAccount account(dir.filePath(QStringLiteral("FynUser.fyn")));
    TFAcc1 window(account, page, dir.path(), 0, 0);
    window.show();
    // Waits up to 20 s for the opening reads; the shots follow whether or not it finished in time.
    QTest::qWaitFor([&] { return window.openingDone(); }, 20000);
    shootTabs(window, folder, "out");
    bool in = false;
    // The callback sets in only on success; the wait below also needs the context idle before the
    // "in" shots.
    window.context().logIn(QStringLiteral("Bob"), QStringLiteral("bobpass"),
                           [&](bool ok) { in = ok; });
    QTest::qWaitFor([&] { return in && !window.context().busy(); }, 20000);
    shootTabs(window, folder, "in");
    TFAcc2 editor(window.context());
    editor.show();
    QTest::qWaitForWindowExposed(&editor);
    // A portrait in a colour none of the members uses, written as a file for the editor to load.
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QFile f(photo);
    f.open(QIODevice::WriteOnly);
    f.write(portrait(QColor(230, 150, 40)));
    f.close();
    // Only loads the photo into the editor; nothing is uploaded.
    editor.choosePhoto(photo);
    QTest::qWait(150);
    editor.grab().save(QDir(folder).filePath(QStringLiteral("profile-editor.png")));
    // The result depends only on the log-in.
    return in ? 0 : 1;
}
