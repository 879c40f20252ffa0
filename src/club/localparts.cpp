#include "localparts.h"

#include "core/records.h"
#include "ui/options/languageapply.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace talvern {

QFont cellFont(int language, int pixels) {
    QFont f = uiFont(language, pixels);
    const int cell = QFontMetrics(f).height();
    if (cell > pixels)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(pixels) * pixels / cell))));
    return f;
}

QString shownName(const TPlayerRecord& record) {
    QString name = record.Name;
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void setTextColour(QWidget* widget, QRgb colour) {
    QPalette p = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            p.setColor(group, role, QColor(colour));
    widget->setPalette(p);
}

} // namespace talvern
