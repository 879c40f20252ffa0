#pragma once
// A small picture that acts as a button: one picture, another under the
// pointer, drawn one pixel lower and to the right while pressed.

#include <QImage>
#include <QLabel>
#include <QString>

class QEnterEvent;
class QMouseEvent;

namespace talvern {

// Pictures of 32 x 32; clicked() on a left click released over it.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& normal, const QString& hot, QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage normal_, hot_;
    bool over_ = false;
    bool pressed_ = false;
};

} // namespace talvern
