// The floor of the start-up measurement: a bare Qt window of the game's size
// whose first paint fills it with the intro's panel silver.

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {
class Floor : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Floor window;
    window.setFixedSize(900, 600);
    window.show();
    return QApplication::exec();
}
