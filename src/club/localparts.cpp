/*
 * Small helpers shared by the members table and the welcome window. cellFont fits a language's UI
 * font to a character cell of the given height. shownName strips trailing spaces from a record's
 * name. setTextColour sets text colour in a widget's active and inactive palette groups.
 */
#include "localparts.h"

#include "core/records.h"
#include "ui/dialogs/dialogparts.h"
#include "ui/options/languageapply.h"

#include <QPalette>
#include <QWidget>

namespace talvern {

QFont cellFont(int language, int pixels) {
    return fittedToCell(uiFont(language, pixels), pixels);
}

QString shownName(const TPlayerRecord& record) {
    QString name = record.Name;
    // Only trailing spaces are removed; leading spaces and other blanks stay.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void setTextColour(QWidget* widget, QRgb colour) {
    QPalette p = widget->palette();
    // The disabled group is left unchanged, so disabled text keeps its palette colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            p.setColor(group, role, QColor(colour));
    widget->setPalette(p);
}

} // namespace talvern
