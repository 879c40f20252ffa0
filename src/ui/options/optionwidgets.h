#pragma once
// Two small widgets of the options dialog: a picture animation that can stop
// by itself at chosen frames, and a push button that acts on a click only after
// the pointer has moved inside it or a key went down on it.

#include "ui/pictures.h"

#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace talvern {

class FrameAnimation : public QWidget {
    Q_OBJECT
public:
    explicit FrameAnimation(QWidget* parent = nullptr);

    void setAnimation(const Animation& animation);
    void clear();
    void play();
    void stop();
    void setFrame(int frame);
    // Frames at which playing stops by itself; empty = plays on.
    void setStopFrames(const QSet<int>& frames) { m_stopFrames = frames; }

    bool isPlaying() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }
    int frameCount() const { return static_cast<int>(m_animation.frames.size()); }

Q_SIGNALS:
    void frameChanged(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void nextFrame();

    Animation m_animation;
    QTimer m_timer;
    QSet<int> m_stopFrames;
    int m_frame = 0;
};

class GuardedButton : public QPushButton {
    Q_OBJECT
public:
    explicit GuardedButton(QWidget* parent = nullptr);

    bool armed() const { return m_armed; }
    void setColours(QRgb face, QRgb text, QRgb hotFace, QRgb hotText, QRgb light, QRgb shadow);

Q_SIGNALS:
    // A click while armed; plain clicked() still fires for every click.
    void armedClick();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_armed = false;
    QRgb m_face = 0, m_text = 0, m_hotFace = 0, m_hotText = 0, m_light = 0, m_shadow = 0;
};

} // namespace talvern
