#pragma once
// A styled button whose caption grows while the pointer is over it: the
// buttons of the members table.

#include "ui/styledbutton.h"

#include <QFont>

namespace talvern {

class SlotButton : public StyledButton {
    Q_OBJECT
public:
    explicit SlotButton(QWidget* parent = nullptr);

    // The caption's font and its point sizes away from and under the pointer.
    void setFonts(const QFont& font, int pointSize, int hotPointSize);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSize(bool hot);

    QFont font_;
    int pointSize_ = 12;
    int hotPointSize_ = 14;
    bool over_ = false;
};

} // namespace talvern
