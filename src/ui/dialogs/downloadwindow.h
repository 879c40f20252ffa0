#pragma once
// The download window: fetches a file from the club into a chosen place with
// a progress bar and a button that cancels. The file is written under a
// temporary name and takes its own name only when the whole file has come, so
// a failed or cancelled download leaves nothing behind. Never waits: the
// window stays live while the file comes.

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <memory>

class QLabel;
class QProgressBar;
class QSaveFile;

namespace talvern {

class HttpCall;
struct HttpResult;
class StyledButton;

class DownloadWindow : public QDialog {
    Q_OBJECT
public:
    enum class State { Running, Saved, Failed, Cancelled };

    // Opens the window over parent (window-modal, not waiting) and starts the
    // download of url into path; the window deletes itself when closed.
    static DownloadWindow* start(QWidget* parent, const QUrl& url, const QString& path, int theme,
                                 int language);
    ~DownloadWindow() override;

    State state() const { return state_; }
    QString statusText() const;
    QProgressBar* progressBar() const { return bar_; }
    // Stops a download under way (what the Cancel button does).
    void cancel();

    // The longest download accepted and the time it may take.
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;
    static constexpr int kTimeLimitMs = 10 * 60 * 1000;

Q_SIGNALS:
    void ended(talvern::DownloadWindow::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DownloadWindow(QWidget* parent, const QString& path, int theme, int language);
    void begin(const QUrl& url);
    void onProgress(qint64 received, qint64 total);
    void onResult(const HttpResult& result);
    void end(State state, const QString& line);

    int theme_;
    int language_;
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    QPointer<HttpCall> call_;
    State state_ = State::Running;
    QLabel* name_;
    QProgressBar* bar_;
    QLabel* status_;
    StyledButton* button_;
};

} // namespace talvern
