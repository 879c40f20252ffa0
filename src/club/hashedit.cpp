#include "hashedit.h"

#include <QProxyStyle>

namespace talvern {

namespace {

// The application's style with '#' as the echo of a password field. A style
// sheet set on the field later wraps this style and keeps the echo.
class HashEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0; // the last character typed is never shown
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

HashEdit::HashEdit(QWidget* parent) : QLineEdit(parent) {
    auto* echo = new HashEchoStyle;
    echo->setParent(this); // the field owns its style
    setStyle(echo);
    setEchoMode(QLineEdit::Password);
}

} // namespace talvern
