#pragma once
// A widget that shows the frames of an animation: play, stop, set a frame, and
// a signal on every frame change. It paints over its parent's background.

#include "pictures.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

namespace talvern {

class AnimatedPicture : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedPicture(QWidget* parent = nullptr);

    void setAnimation(const Animation& animation);
    void clear();
    int frameCount() const { return static_cast<int>(animation_.frames.size()); }
    int frame() const { return frame_; }
    bool isPlaying() const { return timer_.isActive(); }

    void play();
    void stop();
    // Frames at which a playing animation stops by itself.
    void setStopFrames(const QSet<int>& frames) { stopFrames_ = frames; }
    void setFrame(int frame);
    // Moves to the next frame (wrapping round), as the timer does.
    void step();

Q_SIGNALS:
    void frameChanged(int frame);
    void pointerMoved(QPoint pos);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Animation animation_;
    int frame_ = 0;
    QSet<int> stopFrames_;
    QTimer timer_;
};

} // namespace talvern
