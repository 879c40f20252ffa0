#pragma once
// Pieces the members table and the welcome window share.

#include <QFont>
#include <QRgb>
#include <QString>

class QWidget;

namespace talvern {

struct TPlayerRecord;

// A player's name as shown: without trailing blanks.
QString shownName(const TPlayerRecord& record);

// The heading and button font of a language whose character cell (ascent
// plus descent) is the given number of pixels high.
QFont cellFont(int language, int pixels);

// Sets the colour of a widget's text (its window text and text roles).
void setTextColour(QWidget* widget, QRgb colour);

} // namespace talvern
