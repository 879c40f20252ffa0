#pragma once
// A text that shows its lines one after another, each for a second, fading in
// and out, round and round. It paints over its parent's background.

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace talvern {

class TFadingText : public QWidget {
    Q_OBJECT
public:
    explicit TFadingText(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const { return lines_; }
    void setTextColour(QRgb colour);
    // How long each line is shown.
    void setLineMs(int ms) { lineMs_ = ms; }

    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    // The line shown now and its opacity from 0 to 1.
    int currentLine() const;
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 elapsed() const;

    QStringList lines_;
    QRgb colour_ = qRgb(0, 0, 0x80);
    int lineMs_ = 1000;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 stoppedAt_ = 0;
};

} // namespace talvern
