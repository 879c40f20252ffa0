// The main window meets the club: start-up with a club that never answers,
// a fresh installation started twice, the news, the download of the mobile
// package, the help page, About's site link and the refused saved game. Real
// windows on the offscreen platform, the real club server on loopback.

#include "app/clubstartup.h"
#include "app/intro.h"
#include "app/loadrefusal.h"
#include "app/mainwindow.h"
#include "app/menuscreen.h"
#include "core/notation.h"
#include "core/textcipher.h"
#include "core/words.h"
#include "net/http/asynchttp.h"
#include "records/clubaddress.h"
#include "server/clubprocess.h"
#include "support/widgets.h"
#include "ui/attentionwindow.h"
#include "ui/containers.h"
#include "ui/dialogs/aboutwindow.h"
#include "ui/dialogs/downloadwindow.h"
#include "ui/styledbutton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace talvern;
using talvern::testing::ClubProcess;
using talvern::testing::Db;
using talvern::testing::freePort;

namespace {

// Every attention window's lines, in order.
QList<QStringList>& attention() {
    static QList<QStringList> list;
    return list;
}

QString screenshotPath(const char* name) {
    QDir().mkpath(QStringLiteral(TALVERN_SCREENSHOT_DIR));
    return QStringLiteral(TALVERN_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name));
}

// Points the run at a club; time limit short so failures come quickly.
void useClub(const QString& base, int timeoutMs = 5000) {
    ClubConfig c = clubConfigFor(QUrl(base));
    c.timeoutMs = timeoutMs;
    setClubConfig(c);
}

QString clubBase(int port) {
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

// A free port on 127.0.0.1 for a club that must know its own address.
// A port that accepts connections and never says a word.
class SilentServer : public QTcpServer {
public:
    SilentServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection())
                s->setParent(this); // kept open, never answered
            ++accepted;
        });
        listen(QHostAddress::LocalHost, 0);
    }
    int accepted = 0;
};

struct Window {
    explicit Window(const QString& folderPath)
        : folder(prepareProgramFolder(folderPath)), window(std::make_unique<MainWindow>(folder)) {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->canvas()->repaint(); // the first paint runs the rest of the start-up
    }
    ClubStartUp& club() { return *window->clubStartUp(); }
    bool waitForClub(int ms = 15000) {
        return QTest::qWaitFor([this] { return club().answered(); }, ms);
    }
    void toMenu() {
        QTest::mouseClick(window->canvas(), Qt::LeftButton, {}, {450, 300});
        ASSERT_TRUE(window->menuShown());
    }
    void clickClubButton(const char* name) {
        auto* button = window->findChild<ClubButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseMove(button, {24, 24});
        QTest::mouseClick(button, Qt::LeftButton, {}, {24, 24});
    }
    ProgramFolder folder;
    std::unique_ptr<MainWindow> window;
};

// Answers the next file dialog with path (or cancels it when path is empty).
void answerFileDialog(const QString& path) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The whole path in the name field: the dialog's folder view loads on its own time.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(path);
        else
            dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, &QDialog::accept);
    });
    timer->start();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

QByteArray fileLine(const QString& path, int number) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().split('\n').value(number - 1).trimmed();
}

int pathListRequests(const ClubProcess& club) {
    return int(club.log().count(QStringLiteral(" GET /paths.txt ")));
}

} // namespace

// The club at this address accepts the connection and stays silent: the first
// intro frame comes from the first paint all the same, the intro goes on, the
// menu and a command work while the request waits, and the time limit ends it.
TEST(ClubStartUp, SilentClubNeverHoldsUpTheFirstFrameOrTheMenu) {
    SilentServer silent;
    ASSERT_TRUE(silent.isListening());
    useClub(clubBase(silent.serverPort()), 2000);
    QTemporaryDir dir;
    Window w(dir.path() + QStringLiteral("/Talvern"));
    ASSERT_TRUE(w.window->intro());
    EXPECT_GE(w.window->intro()->frameNumber(), 1); // drawn inside the first paint
    EXPECT_FALSE(w.club().answered());
    // The path list request goes out after the paint and finds nobody to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.accepted > 0; }, 5000));
    const int frames = w.window->intro()->frameNumber();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.window->intro()->frameNumber() > frames; }, 2000))
        << "the intro goes on while it waits";
    w.toMenu();
    w.window->action(QStringLiteral("MGamePC1"))->trigger();
    EXPECT_TRUE(w.window->gameShown());
    EXPECT_FALSE(w.club().answered());
    // The time limit ends the request; an unreachable path list opens the
    // World Top Ten and the chat with the file's paths, as the rules say.
    ASSERT_TRUE(w.waitForClub());
    EXPECT_TRUE(w.window->settings().TopTenOpen);
    EXPECT_TRUE(w.window->settings().ChatOpen);
    EXPECT_TRUE(w.window->settings().StatUrl.isEmpty());
    EXPECT_EQ(AsyncHttp::instance().callsUnderWay(), 0);
}

// A new folder: the first start writes a complete file and looks the paths up
// at once; the second start reads that file to its end and looks them up again.
TEST(ClubStartUp, FreshInstallReachesTheClubOnTheFirstAndSecondStart) {
    ClubProcess club(Db::Sqlite);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    useClub(clubBase(club.port()));
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Talvern");
    const QString cfg = folder + QStringLiteral("/Talvern.cfg");
    // No public address set: the club hands out the address the game used.
    const QString statUrl = clubBase(club.port()) + QStringLiteral("club/stat");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Window w(folder);
        // Written by the first paint, before any answer: complete, guest lines filled.
        EXPECT_EQ(fileLine(cfg, 15), "Incognito");
        EXPECT_EQ(fileLine(cfg, 16), "1-001");
        EXPECT_EQ(fileLine(cfg, 17), "Moscow");
        EXPECT_EQ(fileLine(cfg, 18), "M");
        EXPECT_FALSE(fileLine(cfg, 14).isEmpty());
        ASSERT_TRUE(w.waitForClub());
        EXPECT_TRUE(w.club().pathsLookedUp());
        EXPECT_EQ(pathListRequests(club), start) << "one fetch serves every key";
        const TSettings& s = w.window->settings();
        EXPECT_TRUE(s.TopTenOpen);
        EXPECT_TRUE(s.ChatOpen);
        EXPECT_EQ(s.StatUrl, statUrl);
        EXPECT_EQ(QString::fromUtf8(DecipherText(s.AccountPath, keywords::AccountPath)),
                  clubBase(club.port()) + QStringLiteral("club/account"));
        // The answer reached the file too.
        EXPECT_EQ(QString::fromUtf8(DecipherText(fileLine(cfg, 19), keywords::Settings)), statUrl);
    }
}

TEST(ClubStartUp, NewsFromThePathListShowsAfterTheRecordsAreRead) {
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        ClubProcess club(Db::Sqlite, QStringLiteral("[pathlist]\nnews_show=%1\n"
                                                    "news_text=Version 4.1 is out!\n"
                                                    "news_line2=New boards and a gentler start.\n"
                                                    "news_link=http://127.0.0.1:8470/help\n")
                                         .arg(show ? "true" : "false"));
        ASSERT_TRUE(club.start()) << qPrintable(club.log());
        useClub(clubBase(club.port()));
        attention().clear();
        QTemporaryDir dir;
        Window w(dir.path() + QStringLiteral("/Talvern"));
        ASSERT_TRUE(w.waitForClub());
        QTest::qWait(50); // the news opens from the event loop
        QList<QStringList> news;
        for (const QStringList& lines : attention())
            if (lines.value(0).startsWith(QLatin1String("Version")))
                news.append(lines);
        if (!show) {
            EXPECT_TRUE(news.isEmpty());
            continue;
        }
        ASSERT_EQ(news.size(), 1);
        EXPECT_EQ(news[0], (QStringList{"Version 4.1 is out!", "New boards and a gentler start.",
                                        "http://127.0.0.1:8470/help"}));
        EXPECT_FALSE(w.window->refusedRecords());
        // A picture of the window the player sees.
        setAttentionSinkForTests({});
        TFormLink link(w.window.get());
        link.setLines(news[0][0], news[0][1], news[0][2]);
        link.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
        link.grab().save(screenshotPath("news"));
        link.close();
        setAttentionSinkForTests([](const QStringList& l) { attention().append(l); });
    }
}

// The mobile package with a known address: save dialog, download with a
// progress bar, then the same with the file gone from the club.
TEST(ClubStartUp, AndroidPictureDownloadsThePackageOrSaysWhyNot) {
    const int port = freePort();
    ClubProcess club(
        Db::Sqlite,
        QStringLiteral("[server]\nlisten=127.0.0.1:%1\npublic_url=http://127.0.0.1:%1\n"
                       "[pathlist]\napk_link=http://127.0.0.1:%1/download/talvern.apk\n")
            .arg(port));
    const QString offered = club.folder() + QStringLiteral("/downloads");
    QDir().mkpath(offered);
    QByteArray package(300 * 1024, '\0');
    for (int i = 0; i < package.size(); ++i)
        package[i] = char(i * 7 + i / 251);
    {
        QFile f(offered + QStringLiteral("/talvern.apk"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(package);
    }
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    ASSERT_EQ(club.port(), port);
    useClub(clubBase(port));
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/saved");
    QDir().mkpath(target);
    Window w(dir.path() + QStringLiteral("/Talvern"));
    ASSERT_TRUE(w.waitForClub());
    ASSERT_EQ(w.club().apkLink(),
              QStringLiteral("http://127.0.0.1:%1/download/talvern.apk").arg(port));
    w.toMenu();

    const QString path = target + QStringLiteral("/talvern.apk");
    answerFileDialog(path);
    w.clickClubButton("ImAndroid");
    auto* download = w.window->findChild<DownloadWindow*>();
    ASSERT_TRUE(download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->state() != DownloadWindow::State::Running; },
                                15000));
    EXPECT_EQ(download->state(), DownloadWindow::State::Saved)
        << qPrintable(download->statusText());
    EXPECT_EQ(download->progressBar()->value(), download->progressBar()->maximum());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), package);
    EXPECT_EQ(filesIn(target), QStringList{"talvern.apk"});
    download->close();
    QTest::qWait(20);

    // The club no longer offers the file: the window says so, nothing is left.
    QFile::remove(offered + QStringLiteral("/talvern.apk"));
    const QString second = target + QStringLiteral("/again.apk");
    answerFileDialog(second);
    w.clickClubButton("ImAndroid");
    download = w.window->findChild<DownloadWindow*>();
    ASSERT_TRUE(download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->state() != DownloadWindow::State::Running; },
                                15000));
    EXPECT_EQ(download->state(), DownloadWindow::State::Failed);
    EXPECT_TRUE(download->statusText().startsWith(wordText(w::DownloadFailed, 0)));
    EXPECT_TRUE(download->statusText().contains(QLatin1String("404")));
    EXPECT_EQ(filesIn(target), QStringList{"talvern.apk"});
    download->close();

    // A cancelled save dialog downloads nothing.
    answerFileDialog({});
    w.clickClubButton("ImAndroid");
    EXPECT_FALSE(w.window->findChild<DownloadWindow*>());
}

// The download window's Cancel button: a club that sends nothing yet.
TEST(DownloadWindow, CancelLeavesNoFileAndSaysSo) {
    SilentServer silent;
    QTemporaryDir dir;
    QWidget parent;
    parent.resize(900, 600);
    parent.show();
    const QString path = dir.path() + QStringLiteral("/talvern.apk");
    DownloadWindow* download = DownloadWindow::start(
        &parent, QUrl(clubBase(silent.serverPort()) + QStringLiteral("download/talvern.apk")), path,
        0, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.accepted > 0; }, 5000));
    download->progressBar()->setRange(0, 100); // a picture with some progress shown
    download->progressBar()->setValue(40);
    download->progressBar()->setFormat(QStringLiteral("120 KiB"));
    download->grab().save(screenshotPath("download"));
    auto* cancel = download->findChild<StyledButton*>(QStringLiteral("CButton1"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), wordText(w::Cancel, 1));
    testsupport::armAndClick(cancel, {20, 10});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return download->state() != DownloadWindow::State::Running; }, 5000));
    EXPECT_EQ(download->state(), DownloadWindow::State::Cancelled);
    EXPECT_EQ(download->statusText(), wordText(w::DownloadCancelled, 1));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    download->close();
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// The help picture opens the help page of the club the run uses, and that
// club serves it; About shows one of the two site addresses and opens it.
TEST(ClubStartUp, HelpPageAndAboutSiteFollowTheClub) {
    ClubProcess club(Db::Sqlite);
    ASSERT_TRUE(club.start()) << qPrintable(club.log());
    QString error;
    ASSERT_TRUE(selectClub(clubBase(club.port()), &error));
    const QString help = QStringLiteral("http://127.0.0.1:%1/help").arg(club.port());
    EXPECT_EQ(clubConfig().helpUrl, help);
    const auto page = club.get(QStringLiteral("/help"));
    EXPECT_EQ(page.status, 200);
    for (const char* part :
         {"How to play", "The rules", "Playing over the network", "Router port forwarding"})
        EXPECT_TRUE(page.text.contains(QLatin1String(part))) << part;

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QTemporaryDir dir;
    Window w(dir.path() + QStringLiteral("/Talvern"));
    ASSERT_TRUE(w.waitForClub());
    w.toMenu();
    w.clickClubButton("ImHelp");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), help);

    // About: each showing picks one of the two addresses; a click opens it.
    const QStringList sites = clubConfig().siteUrls;
    ASSERT_EQ(sites.size(), 2);
    QSet<QString> shown;
    bool pictured = false;
    for (int i = 0; i < 24; ++i) {
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
            ASSERT_TRUE(about);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !about->siteAddress().isEmpty(); }, 2000));
            shown.insert(about->siteAddress());
            auto* link = about->findChild<QLabel*>(QStringLiteral("Label2"));
            EXPECT_TRUE(link->isVisible());
            EXPECT_TRUE(link->text().contains(about->siteAddress()));
            if (i == 0) {
                catcher.urls.clear();
                Q_EMIT link->linkActivated(about->siteAddress());
                EXPECT_EQ(catcher.urls.value(0).toString(), about->siteAddress());
            }
            if (!pictured && about->siteAddress() == sites[0]) {
                QTest::qWait(1200); // the fading text shows its first line
                about->grab().save(screenshotPath("about"));
                pictured = true;
            }
            about->accept();
        });
        w.window->action(QStringLiteral("MAbout"))->trigger();
    }
    EXPECT_EQ(shown, QSet<QString>(sites.begin(), sites.end()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST(AboutWindow, NeverShowsAnEmptySiteLine) {
    const struct {
        QString first, second;
        QString expected; // empty: the line is hidden
    } cases[] = {{"http://a/", "", "http://a/"}, {"", "http://b/", "http://b/"}, {"", "", ""}};
    for (const auto& c : cases) {
        TFormAbout about;
        about.setSoundEnabled(false);
        about.setSiteAddresses(c.first, c.second);
        about.prepare();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        about.repaint();
        EXPECT_EQ(about.siteAddress(), c.expected);
        EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label1"))->isVisible(),
                  !c.expected.isEmpty());
        about.close();
    }
}

// Every reason the saved-game reader gives, in each language; the English
// reader's words never reach another language.
TEST(SavedGameRefusal, EveryReasonInEveryLanguage) {
    const QByteArray good = "00000000\r\n";
    const struct {
        QByteArray file;
        QStringList expected; // English, Russian, German, French
    } cases[] = {
        {QByteArray(5000, '0'),
         {"The file is too large.", "Файл слишком велик.", "Die Datei ist zu groß.",
          "Le fichier est trop volumineux."}},
        {good.repeated(3),
         {"The file has fewer than eight lines.", "В файле меньше восьми строк.",
          "Die Datei hat weniger als acht Zeilen.", "Le fichier a moins de huit lignes."}},
        {good.repeated(2) + "0000\r\n" + good.repeated(5),
         {"Line 3: fewer than eight digits.", "Строка 3: меньше восьми цифр.",
          "Zeile 3: weniger als acht Ziffern.", "Ligne 3 : moins de huit chiffres."}},
        {good.repeated(6) + "00000300\r\n" + good,
         {"Line 7, place 6: only 0, 1 or 2 may stand here.",
          "Строка 7, место 6: здесь допустимы только 0, 1 или 2.",
          "Zeile 7, Stelle 6: hier darf nur 0, 1 oder 2 stehen.",
          "Ligne 7, position 6 : seuls 0, 1 ou 2 sont permis ici."}},
    };
    for (const auto& c : cases) {
        QString why;
        ASSERT_FALSE(readSavedPosition(c.file, &why));
        for (int lang = 0; lang < 4; ++lang)
            EXPECT_EQ(savedGameRefusal(why, lang), c.expected[lang]) << qPrintable(why);
    }
    EXPECT_EQ(savedGameRefusal(QStringLiteral("something new"), 2),
              wordText(w::SavedGameUnreadable, 2));
    EXPECT_TRUE(savedGameRefusal({}, 1).isEmpty());
}

// Through the window: a Russian player loads a broken file.
TEST(SavedGameRefusal, TheLoadMessageSpeaksThePlayersLanguage) {
    useClub(QStringLiteral("http://127.0.0.1:9/"), 500);
    QTemporaryDir dir;
    Window w(dir.path() + QStringLiteral("/Talvern"));
    w.toMenu();
    w.window->settings().Language = 1;
    w.window->action(QStringLiteral("MGamePC1"))->trigger();
    ASSERT_TRUE(w.window->gameShown());
    const QString path = dir.path() + QStringLiteral("/broken.tlv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("00000000\r\n").repeated(3));
    }
    attention().clear();
    answerFileDialog(path);
    w.window->action(QStringLiteral("MLoad"))->trigger();
    ASSERT_EQ(attention().size(), 1);
    EXPECT_EQ(attention()[0].value(0), wordText(w::FileIncorrect, 1) + path);
    EXPECT_EQ(attention()[0].value(1), QStringLiteral("В файле меньше восьми строк."));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    addContainerFolder(QStringLiteral(TALVERN_TEST_CONTAINER_DIR));
    setAttentionSinkForTests([](const QStringList& lines) { attention().append(lines); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "clubstart_test.moc"
