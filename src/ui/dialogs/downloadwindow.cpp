/*
 * Runs one download in a window-modal dialog. start builds the window, shows and centres it, then
 * calls begin, which opens a QSaveFile at the target path and hands it to AsyncHttp as the sink,
 * with the size and time limits. Progress signals from the HttpCall drive the bar. The single
 * result callback commits or discards the file and then calls end, which fixes the state, writes
 * the status text and emits ended. The one button cancels while the state is Running and closes
 * the window after that.
 */
#include "downloadwindow.h"

#include "dialogparts.h"

#include "core/words.h"
#include "net/http/asynchttp.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>

namespace talvern {

DownloadWindow::DownloadWindow(QWidget* parent, const QString& path, int theme, int language)
    : QDialog(parent), theme_(theme), language_(language), path_(path), name_(new QLabel(this)),
      bar_(new QProgressBar(this)), status_(new QLabel(this)), button_(new StyledButton(this)) {
    setObjectName(QStringLiteral("FormDownload"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal blocks only the parent's window, and start returns at once without running an
    // event loop of its own.
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(wordText(w::Download, language_));
    setFixedSize(460, 170);
    const TThemeColours& colours = themeColours(theme_);
    const QString text = QStringLiteral("color: %1").arg(QColor(colours.TextColour).name());
    name_->setObjectName(QStringLiteral("LabelFile"));
    name_->setGeometry(10, 8, 440, 26);
    name_->setFont(comicPixels(18, true));
    name_->setStyleSheet(text);
    name_->setText(wordText(w::Downloading, language_) + QStringLiteral(": ") +
                   QFileInfo(path_).fileName());
    bar_->setObjectName(QStringLiteral("ProgressBar1"));
    bar_->setGeometry(10, 42, 440, 24);
    bar_->setRange(0, 0); // busy until the size is known
    status_->setObjectName(QStringLiteral("LabelStatus"));
    status_->setGeometry(10, 72, 440, 44);
    status_->setWordWrap(true);
    status_->setFont(comicPixels(16));
    status_->setStyleSheet(text);
    button_->setObjectName(QStringLiteral("CButton1"));
    button_->setGeometry(130, 124, 200, 34);
    // prepareButton also clears the button's press flag before the button is first shown.
    prepareButton(button_, colours, comicPixels(22));
    button_->setText(wordText(w::Cancel, language_));
    connect(button_, &StyledButton::activated, this, [this] {
        // After end has run, the state is no longer Running, so the same button, now labelled Ok,
        // closes the window.
        if (state_ == State::Running)
            cancel();
        else
            close();
    });
}

DownloadWindow::~DownloadWindow() {
    // A window deleted while its call is still pending stops that call. call_ is a QPointer, so a
    // call that has already gone reads as null here.
    if (call_)
        call_->cancel();
}

DownloadWindow* DownloadWindow::start(QWidget* parent, const QUrl& url, const QString& path,
                                      int theme, int language) {
    auto* window = new DownloadWindow(parent, path, theme, language);
    window->show();
    // The window is moved only after it is shown, and centreOnParent places it by its fixed 460 x
    // 170 size.
    centreOnParent(window);
    // The download starts only once the window is visible, so an early failure in begin is shown
    // in the window.
    window->begin(url);
    return window;
}

void DownloadWindow::begin(const QUrl& url) {
    file_ = std::make_unique<QSaveFile>(path_);
    // If the target cannot be opened, no request is made. call_ stays null, so a later cancel does
    // nothing.
    if (!file_->open(QIODevice::WriteOnly)) {
        end(State::Failed, file_->errorString());
        return;
    }
    HttpOptions options;
    options.timeoutMs = kTimeLimitMs;
    options.maxBytes = kMaxBytes;
    options.sink = file_.get();
    call_ =
        AsyncHttp::instance().get(url, options, this, [this](const HttpResult& r) { onResult(r); });
    // The progress connection is made only when get returned a call.
    if (call_)
        connect(call_, &HttpCall::progress, this, &DownloadWindow::onProgress);
}

void DownloadWindow::onProgress(qint64 received, qint64 total) {
    // While the total is unknown, the bar keeps its busy range and only the KiB text changes.
    if (total > 0) {
        // The bar counts kilobytes so that large files stay within its int range.
        bar_->setRange(0, int(total / 1024) + 1);
        // With a total of 5000, receiving 3000 bytes gives 2, and receiving all 5000 gives 4 + 1 =
        // 5, so the bar reads full only when every byte has come.
        bar_->setValue(int(received / 1024) + (received == total ? 1 : 0));
    }
    bar_->setFormat(QStringLiteral("%1 KiB").arg(received / 1024));
}

void DownloadWindow::onResult(const HttpResult& result) {
    // The call has finished, so the pointer is dropped; a later cancel or the destructor then has
    // nothing to stop.
    call_.clear();
    // Only a successful result is committed, which moves the file from its temporary name to
    // path_. If the commit itself fails, the code falls through to the failure path below.
    if (result.ok() && file_->commit()) {
        bar_->setRange(0, 1);
        bar_->setValue(1);
        end(State::Saved, path_);
        return;
    }
    file_->cancelWriting();
    file_->commit(); // with the writing cancelled this only removes the temporary file
    if (result.failure == HttpResult::Cancelled)
        end(State::Cancelled, {});
    else
        end(State::Failed, result.ok() ? file_->errorString() : result.error);
}

void DownloadWindow::end(State state, const QString& line) {
    state_ = state;
    // end is only ever called with Saved, Cancelled or Failed, and any state other than the first
    // two picks the failure text.
    const Word& word = state == State::Saved       ? w::DownloadDone
                       : state == State::Cancelled ? w::DownloadCancelled
                                                   : w::DownloadFailed;
    // The detail goes on a second line, for example the failure text, then a line break, then the
    // error. A cancel passes an empty detail and gets no second line.
    status_->setText(wordText(word, language_) + (line.isEmpty() ? QString() : u'\n' + line));
    // A Saved download keeps its full bar. Any other ending leaves the busy range and shows an
    // empty bar.
    if (state != State::Saved) {
        bar_->setRange(0, 1);
        bar_->setValue(0);
    }
    button_->setText(QStringLiteral("Ok"));
    // The signal is emitted after the labels are set, so a receiver that reads statusText or the
    // bar sees the final values.
    Q_EMIT ended(state);
}

QString DownloadWindow::statusText() const {
    return status_->text();
}

void DownloadWindow::cancel() {
    if (call_)
        call_->cancel();
}

void DownloadWindow::paintEvent(QPaintEvent*) {
    paintDialogGradient(this, themeColours(theme_));
}

void DownloadWindow::closeEvent(QCloseEvent* event) {
    // Closing while the download runs cancels it. Because of WA_DeleteOnClose, the window is then
    // deleted.
    cancel();
    QDialog::closeEvent(event);
}

} // namespace talvern
