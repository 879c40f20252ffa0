#pragma once
// Language switching of the main window: menu item texts, the title, the hints
// of the animated menu pictures and the captions of the game buttons, found by
// their object names. Also the fonts that show the texts of a language.

#include "core/words.h"

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace talvern {

struct NamedWord {
    const char* objectName;
    const Word* word;
};

// Menu items by object name; MNih reads "To offer a drawn game" during a network game.
QList<NamedWord> mainMenuWords(bool networkGame);
// Hints of the animated pictures of the menu screen.
QList<NamedWord> menuPictureHintWords();
// Captions of the six game buttons.
QList<NamedWord> gameButtonWords();

// Sets the texts of the main window's menus and menu actions (QMenu title or
// QAction text, found by object name), skipping anything inside a dialog.
void applyMainMenuLanguage(QWidget* mainWindow, int language, bool networkGame);

// The menu, the window title, the picture hints (tool tips) and the game
// button captions (their "text" property) of the main window.
void applyMainWindowLanguage(QWidget* mainWindow, int language, bool networkGame);

// "Comic Sans MS" or its stand-in at that pixel size; for Russian a family that
// holds Cyrillic letters comes first, so no text falls back glyph by glyph.
QFont uiFont(int language, int pixelSize);

} // namespace talvern
