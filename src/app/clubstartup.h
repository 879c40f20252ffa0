#pragma once
// What the main window learns from the club at start-up, without ever waiting
// for it: once the first frame is on screen, one fetch of the server path
// list brings the World Top Ten, statistics and account addresses (applied to
// the settings when they are due), the two mobile links and the news. It also
// serves the club picture buttons that use those links: the help page and the
// download of the mobile package.

#include "records/clubaddress.h"
#include "records/settings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace talvern {

class ClubAccount;
class DownloadWindow;

class ClubStartUp : public QObject {
    Q_OBJECT
public:
    // settings belongs to the window that owns this object and outlives it.
    ClubStartUp(TSettings& settings, QString programFolder, QObject* parent);

    // Called once the settings file has been read; the club config is taken
    // now (the run's choice).
    void settingsRead(SettingsRead read);
    // Called at the end of the first paint, once the records files have been
    // read: starts the path list fetch from the event loop, so the first frame
    // never waits for it. mayWriteSettings: the settings file may be rewritten
    // when the answer changes what it keeps.
    void startAfterFirstPaint(bool mayWriteSettings);

    bool answered() const { return answered_; }
    // The member of this run. Once the path list has answered (or failed),
    // the remembered log-in file, when there is one, logs the member in.
    ClubAccount& account() const { return *account_; }
    bool pathsLookedUp() const { return lookedUp_; }
    QString apkLink() const { return apkLink_; }
    QString storeLink() const { return storeLink_; }

    // Opens the help page of the club the run uses in the browser.
    void openHelp() const;
    // Asks for a file name and downloads the mobile package there, with a
    // window that shows the progress and can cancel. Needs a known apkLink().
    DownloadWindow* downloadApk(QWidget* parent);

Q_SIGNALS:
    // The path list answered or failed, and everything it brings is applied.
    void finished();
    // The path list asks for its news to be shown.
    void newsArrived(const QString& message, const QString& secondLine, const QString& link);

private:
    void onPathList(const std::optional<QString>& page);

    TSettings& settings_;
    QString folder_;
    ClubAccount* account_;
    ClubConfig club_;
    bool lookUpDue_ = false;
    bool mayWrite_ = false;
    bool started_ = false;
    bool answered_ = false;
    bool lookedUp_ = false;
    QString apkLink_;
    QString storeLink_;
};

} // namespace talvern
