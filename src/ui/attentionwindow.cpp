/*
 * Builds and shows the modal attention dialog: an icon, three labels stacked at x 59 and an Ok
 * button, painted with a gradient in the theme set by setAttentionTheme. setLines fills the
 * labels, hides the empty ones and sizes the button and the window around the labels that are
 * left. ShowAttention creates a dialog, fills it and runs it modally. When a test sink is
 * installed, the sink receives the three lines instead and no window opens.
 */
#include "attentionwindow.h"

#include "pictures.h"
#include "styledbutton.h"
#include "theme.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QUrl>

namespace talvern {

namespace {

// A function-local static, so one theme is shared by every attention window and can be set before
// any window exists; it starts at 0.
int& attentionTheme() {
    static int theme = 0;
    return theme;
}

QFont attentionFont(bool link) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(20);
    f.setBold(true);
    f.setUnderline(link);
    return f;
}

} // namespace

TFormLink::TFormLink(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLink"));
    setWindowTitle(QStringLiteral("Attention"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(QPixmap::fromImage(loadPicture(QStringLiteral("GInfo48"), {48, 48})));
    icon->setGeometry(5, 5, 48, 48);
    // The label tops are 16 pixels apart; only the third label gets the underlined link font.
    const int tops[3] = {5, 21, 37};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        labels_[i]->setFont(attentionFont(i == 2));
        labels_[i]->move(59, tops[i]);
    }
    labels_[2]->setStyleSheet(QStringLiteral("color: blue"));
    labels_[2]->setCursor(Qt::PointingHandCursor);
    labels_[2]->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(labels_[2], &QLabel::linkActivated, this,
            [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    auto* ok = new StyledButton(this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setText(QStringLiteral("Ok"));
    ok->setPressGuard(false);
    ok->setColours(themeColours(attentionTheme()));
    ok->setGeometry(5, 58, 75, 27);
    connect(ok, &StyledButton::activated, this, &QDialog::accept);
}

void TFormLink::setLines(const QString& line1, const QString& line2, const QString& link) {
    const QString texts[3] = {line1, line2, link};
    int widest = 0;
    int bottom = 58;
    for (int i = 0; i < 3; ++i) {
        // The third line becomes an anchor whose target and text are both the escaped link, so a
        // click emits linkActivated and opens it with the desktop services.
        labels_[i]->setText(i == 2 && !link.isEmpty()
                                ? QStringLiteral("<a href=\"%1\">%1</a>").arg(link.toHtmlEscaped())
                                : texts[i]);
        // Sizes the label to its new text before its width and bottom are read below.
        labels_[i]->adjustSize();
        labels_[i]->setVisible(!texts[i].isEmpty());
        if (!texts[i].isEmpty()) {
            widest = std::max(widest, labels_[i]->width());
            // The button goes 6 pixels below the lowest visible label, and never higher than 58,
            // its place when every line is empty.
            bottom = std::max(bottom, labels_[i]->geometry().bottom() + 6);
        }
    }
    // At least 400 wide, else the widest text from its left edge and 50 more.
    const int width = std::max(400, 59 + widest + 50);
    // For example, a widest line of 500 pixels gives 609, and one of 200 gives 309, so 400 is
    // used. The button spans the window less 5 pixels on each side.
    findChild<StyledButton*>(QStringLiteral("Button1"))->setGeometry(5, bottom, width - 10, 27);
    // Adds 27 for the button and 8 pixels of margin below it.
    setFixedSize(width, bottom + 27 + 8);
}

void TFormLink::paintEvent(QPaintEvent*) {
    const TThemeColours& c = themeColours(attentionTheme());
    QPainter p(this);
    FillGradient(c.DialogTopColour, c.DialogBottomColour, 0, height(), p, width());
}

void setAttentionTheme(int theme) {
    attentionTheme() = theme;
}

QString TFormLink::lineText(int index) const {
    // An out-of-range index, or a hidden label for an empty line, reads as an empty string.
    return (index >= 0 && index < 3 && !labels_[index]->isHidden()) ? labels_[index]->text()
                                                                    : QString();
}

namespace {
std::function<void(const QStringList&)>& attentionSink() {
    static std::function<void(const QStringList&)> sink;
    return sink;
}
} // namespace

void setAttentionSinkForTests(std::function<void(const QStringList& lines)> sink) {
    attentionSink() = std::move(sink);
}

void ShowAttention(QWidget* parent, const QString& line1, const QString& line2,
                   const QString& link) {
    // With a sink installed, no dialog is created, so a test never blocks in exec.
    if (attentionSink()) {
        attentionSink()({line1, line2, link});
        return;
    }
    TFormLink window(parent);
    window.setLines(line1, line2, link);
    window.exec();
}

} // namespace talvern
