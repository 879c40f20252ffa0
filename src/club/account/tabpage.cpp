/*
 * Shared base of the account tabs. Every tab refreshes and repaints when the context emits
 * changed, and refreshes again on each show. paintEvent draws the gradient and the title, then
 * hands the painter to the subclass's paintContent with the club font and a white pen already set.
 */
#include "tabs.h"

#include "core/words.h"
#include "ui/styledbutton.h"
#include "ui/theme.h"

#include <QPainter>

namespace talvern::account {

QFont clubFont(int pixelHeight, bool bold) {
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

TabPage::TabPage(AccountContext& context, QWidget* parent) : QWidget(parent), ctx_(context) {
    setFixedSize(740, 440);
    // refresh first, so controls hold current data before the repaint.
    connect(&ctx_, &AccountContext::changed, this, [this] {
        refresh();
        update();
    });
}

QString TabPage::text(const Word& word) const {
    return wordText(word, ctx_.language);
}

StyledButton* TabPage::makeButton(const char* name, QRect place) {
    auto* b = new StyledButton(this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setColours(themeColours(ctx_.theme));
    b->setFont(clubFont(16));
    b->setHotFont(clubFont(17, true));
    return b;
}

void TabPage::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void TabPage::paintBand(QPainter& painter, QRect rect, int row) const {
    // Even rows get translucent white and odd rows translucent dark blue, so rows stay distinct
    // over the gradient.
    painter.fillRect(rect, row % 2 == 0 ? QColor(255, 255, 255, 36) : QColor(0, 0, 40, 60));
}

void TabPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillGradient(TabTopColour, TabBottomColour, 0, height(), p, width());
    p.setFont(clubFont(22, true));
    p.setPen(QColor(Qt::yellow));
    p.drawText(QRect(0, 4, width(), 32), Qt::AlignCenter, title());
    p.setFont(clubFont(16));
    p.setPen(Qt::white);
    paintContent(p);
}

} // namespace talvern::account
