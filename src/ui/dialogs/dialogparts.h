#pragma once
// Pieces the small dialogs share: their fonts, placement over the main window,
// the dialog gradient and the buttons' press flags.

#include <QFont>
#include <QRect>

class QWidget;

namespace talvern {

class StyledButton;
struct TThemeColours;

// "Comic Sans MS" whose character cell is the given number of pixels high,
// or of the given size in points.
QFont comicPixels(int pixels, bool bold = false);
// The font made smaller, if need be, until its character cell fits the pixels.
QFont fittedToCell(QFont font, int pixels);
QFont comicPoints(int points);

// Where a window of size own goes to stand centred on the main window's
// rectangle; halves round to even.
QPoint centredOn(const QRect& main, QSize own);
// Moves a dialog to stand centred on its parent's window, if it has one.
void centreOnParent(QWidget* dialog);

// Fills the widget's rectangle with the dialog gradient of the theme.
void paintDialogGradient(QWidget* widget, const TThemeColours& colours);

// Gives a button the theme's colours and the font, and clears its press flag.
void prepareButton(StyledButton* button, const TThemeColours& colours, const QFont& font);

} // namespace talvern

#include "ui/pictures.h"

namespace talvern {

// A dialog animation by resource name, with a stand-in of its usual frame size
// and count while the picture is not there.
Animation dialogAnimation(const QString& name);

} // namespace talvern
