#pragma once
// The client area of the main window: every screen is painted here by the
// main window, and clicks and pointer moves go back to it.

#include <QWidget>

namespace talvern {

class MainWindow;

class Canvas : public QWidget {
    Q_OBJECT
public:
    Canvas(MainWindow* owner, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MainWindow* owner_;
};

} // namespace talvern
