/*
 * Runs the start-up contact with the club without blocking the first frame. settingsRead must come
 * first to pick the club config and whether the path look-up is due; startAfterFirstPaint then
 * queues one fetch. onPathList applies the answer to the settings, keeps the mobile links, emits
 * finished, logs in from the user file and may emit newsArrived. The download and help buttons use
 * the stored links and config.
 */
#include "clubstartup.h"

#include "club/client/clubaccount.h"
#include "club/client/userfile.h"
#include "records/pathlist.h"
#include "ui/dialogs/downloadwindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "core/words.h"

namespace talvern {

// The account is created now, reading its user file in the program folder, and is parented to this
// object.
ClubStartUp::ClubStartUp(TSettings& settings, QString programFolder, QObject* parent)
    : QObject(parent), settings_(settings), folder_(std::move(programFolder)),
      account_(new ClubAccount(userFilePath(folder_), this)), club_(clubConfig()) {}

void ClubStartUp::settingsRead(SettingsRead read) {
    // The club config is taken again once the settings are known.
    club_ = clubConfig();
    lookUpDue_ = pathLookUpDue(read);
}

void ClubStartUp::startAfterFirstPaint(bool mayWriteSettings) {
    // Any call after the first does nothing, so only one fetch is ever started.
    if (started_)
        return;
    started_ = true;
    mayWrite_ = mayWriteSettings;
    // The zero timer runs the fetch from the event loop, after the current paint has returned.
    QTimer::singleShot(0, this, [this] {
        fetchPathList(club_, this,
                      [this](const std::optional<QString>& page) { onPathList(page); });
    });
}

void ClubStartUp::onPathList(const std::optional<QString>& page) {
    // Set even when the fetch failed and page is empty.
    answered_ = true;
    if (lookUpDue_) {
        lookedUp_ = true;
        // The file written at start-up is brought up to date with the answer.
        if (applyPathList(settings_, page, club_) && mayWrite_)
            WriteSettings(settings_, folder_);
    }
    // A failed fetch gives an empty record, so both links end up empty.
    const TNewsAndLinks news = page ? newsAndLinksFromPage(*page) : TNewsAndLinks{};
    apkLink_ = news.ApkLink;
    storeLink_ = news.StoreLink;
    Q_EMIT finished();
    // The log-in comes after the path list, which may have moved the account page.
    account_->logInFromUserFile(accountPageUrl(settings_));
    if (news.showNews)
        Q_EMIT newsArrived(news.newsMessage, news.newsSecondLine, news.newsLink);
}

void ClubStartUp::openHelp() const {
    QDesktopServices::openUrl(QUrl(club_.helpUrl));
}

DownloadWindow* ClubStartUp::downloadApk(QWidget* parent) {
    const QUrl url(apkLink_);
    QString name = QFileInfo(url.path()).fileName();
    // A link whose path ends without a file name still gets a default name.
    if (name.isEmpty())
        name = QStringLiteral("Talvern.apk");
    const QString suffix = QFileInfo(name).suffix();
    // For the suffix "apk" the filter reads "APK (*.apk)"; with no suffix no filter is given.
    const QString filter =
        suffix.isEmpty() ? QString() : QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix);
    const QString path =
        QFileDialog::getSaveFileName(parent, wordText(w::Download, settings_.Language),
                                     QDir(QDir::homePath()).filePath(name), filter);
    // A cancelled file dialog starts no download and returns nullptr.
    if (path.isEmpty())
        return nullptr;
    return DownloadWindow::start(parent, url, path, settings_.Theme, settings_.Language);
}

} // namespace talvern
