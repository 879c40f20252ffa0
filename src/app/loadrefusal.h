#pragma once
// The second line of the message that refuses a saved game, in the player's
// language: the reader of saved games says why in English, this turns its
// reasons into word-table texts.

#include <QString>

namespace talvern {

// why: the reason the saved-game reader gave (empty: none). A reason this
// does not know reads as the general "cannot be read" text.
QString savedGameRefusal(const QString& why, int language);

} // namespace talvern
