// The account window's opening on loopback: the time from creating the
// window until every opening answer is in (top ten, statistics and place,
// member count, the member's profile and photo, the chairman's profile and
// photo), logged out and logged in, against a real talvern-club with a few
// members. account_open [rounds]

#include "club/account/accountwindow.h"
#include "club/client/clubaccount.h"
#include "club/client/memberrequests.h"
#include "core/clubpaths.h"
#include "server/clubprocess.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace talvern;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

namespace {

// Waits in an event loop that ends with the answer (QTest's waits poll in
// steps of several milliseconds, which would show in the figures).
template <class R, class Start> R await(Start start) {
    QObject receiver;
    QEventLoop loop;
    std::optional<R> out;
    start(&receiver, [&](const R& r) {
        out = r;
        loop.quit();
    });
    if (!out)
        loop.exec();
    return out.value_or(R{});
}

QByteArray photo() {
    QImage image(200, 250, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPEG", 85);
    return bytes;
}

void fillClub(ClubProcess& club, const QUrl& page) {
    for (int i = 0; i < 12; ++i) {
        TFynUser u;
        u.Nick = QStringLiteral("Member%1").arg(i);
        u.Pw = QStringLiteral("secret%1").arg(i);
        u.City = QStringLiteral("Moscow");
        u.Country1 = QStringLiteral("Russia");
        u.Country2 = QStringLiteral("1-001");
        u.Sex = u'M';
        u.EMail = QStringLiteral("m@example.org");
        u.DateR = QStringLiteral("15.12.2026");
        u.R01 = u.R02 = u.R03 = QStringLiteral("xxx");
        await<int>([&](QObject* r, auto done) { club::createMember(page, u, r, done); });
        TFynGame g;
        g.Kon = 10 + i;
        g.Sco = i;
        g.Rating = double(g.Sco) / double(g.Kon) + double(g.Kon) / 1000;
        await<club::Result<bool>>(
            [&](QObject* r, auto done) { club::writeStatistics(page, u.Nick, u.Pw, g, r, done); });
        club.upload(photo(), u.Nick, u.Pw);
    }
}

double openOnce(ClubAccount& account, const QUrl& page, const QString& folder) {
    QElapsedTimer t;
    t.start();
    account::TFAcc1 window(account, page, folder, 0, 0);
    QEventLoop loop;
    QObject::connect(&window, &account::TFAcc1::openingFinished, &loop, &QEventLoop::quit);
    if (!window.openingDone())
        loop.exec();
    return double(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-10s rounds %lld  median %.2f ms  min %.2f ms  max %.2f ms\n", what,
                qlonglong(ms.size()), ms[ms.size() / 2], ms.first(), ms.last());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    ClubProcess club(Db::Sqlite);
    if (!club.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(club.log()));
        return 1;
    }
    const QUrl page(
        QStringLiteral("http://127.0.0.1:%1%2").arg(club.port()).arg(clubpaths::Account));
    fillClub(club, page);
    QTemporaryDir dir;
    ClubAccount account(dir.filePath(QStringLiteral("FynUser.fyn")));
    QList<double> out, in;
    for (int i = 0; i < rounds; ++i)
        out << openOnce(account, page, dir.path());
    const auto member = await<club::Result<TFynUser>>([&](QObject* r, auto done) {
        club::readMember(page, QStringLiteral("Member3"), QStringLiteral("secret3"), r, done);
    });
    account.member() = member.value;
    account.setState(ClubState::LoggedIn);
    for (int i = 0; i < rounds; ++i)
        in << openOnce(account, page, dir.path());
    // The window alone: a club that refuses at once, so no answer is waited for.
    QList<double> refused;
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:1%1").arg(clubpaths::Account));
    for (int i = 0; i < rounds; ++i)
        refused << openOnce(account, nowhere, dir.path());
    report("no club", refused);
    QList<double> single;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        await<club::Result<qint64>>(
            [&](QObject* r, auto done) { club::countMembers(page, r, done); });
        single << double(t.nsecsElapsed()) / 1e6;
    }
    report("one request", single);
    report("logged out", out);
    report("logged in", in);
    return 0;
}
