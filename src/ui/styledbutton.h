#pragma once
// A flat text button in the theme's colours (face, caption, hot face and
// caption under the pointer, light and shadow edges). With the press guard on,
// a click acts only while the button is armed: the pointer has moved inside it
// or a key was pressed on it. Reaching it by tabbing alone does not arm it.

#include <QAbstractButton>
#include <QFont>

namespace talvern {

struct TThemeColours;

class StyledButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StyledButton(QWidget* parent = nullptr);

    void setColours(const TThemeColours& colours);
    void setPressGuard(bool on) { guard_ = on; }
    // The caption's font under the pointer (the widget's own font otherwise).
    void setHotFont(const QFont& font);
    const QFont& hotFont() const { return hotCaptionFont_; }
    bool isHot() const { return hot_; }
    bool isArmed() const { return armed_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Emitted for a click that passed the press guard.
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onClicked();

    bool guard_ = true;
    bool armed_ = false;
    bool hot_ = false;
    bool hasHotFont_ = false;
    QFont hotCaptionFont_;
    QRgb face_ = 0xFFFF8000;
    QRgb font_ = 0xFF000080;
    QRgb hotFace_ = 0xFF0000FF;
    QRgb hotFont_ = 0xFF00FF00;
    QRgb light_ = 0xFF00FFFF;
    QRgb shadow_ = 0xFF0000FF;
};

} // namespace talvern
