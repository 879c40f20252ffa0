/*
 * Turns the English reason given by the saved-game reader into word-table text for the refusal
 * message. Fixed reasons are compared whole. Reasons that name a line, or a line and a place, are
 * matched by pattern, and their numbers are put between the translated pieces.
 */
#include "loadrefusal.h"

#include "core/words.h"

#include <QRegularExpression>

namespace talvern {

// An empty reason gives an empty string, so the message shows no second line.
QString savedGameRefusal(const QString& why, int language) {
    if (why.isEmpty())
        return {};
    if (why == QLatin1String("the file is too large"))
        return wordText(w::SavedGameTooLarge, language);
    if (why == QLatin1String("fewer than eight lines"))
        return wordText(w::SavedGameTooFewLines, language);
    // Static patterns are built once, on first use. The anchors make a reason with extra text fall
    // through to the general text.
    static const QRegularExpression shortLine(
        QStringLiteral("^line (\\d+) has fewer than eight digits$"));
    static const QRegularExpression badDigit(
        QStringLiteral("^line (\\d+), place (\\d+): expected 0, 1 or 2$"));
    if (const auto m = shortLine.match(why); m.hasMatch())
        return wordText(w::SavedGameLine, language) + m.captured(1) +
               wordText(w::SavedGameShortLine, language);
    if (const auto m = badDigit.match(why); m.hasMatch())
        return wordText(w::SavedGameLine, language) + m.captured(1) +
               wordText(w::SavedGamePlace, language) + m.captured(2) +
               wordText(w::SavedGameBadDigit, language);
    return wordText(w::SavedGameUnreadable, language);
}

} // namespace talvern
