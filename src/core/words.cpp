/*
 * Looks up an entry's text for a language and decodes it from UTF-8.
 */
#include "words.h"

namespace talvern {

QString wordText(const Word& word, int language) {
    const int index = (language >= 0 && language <= 3) ? language : English;
    return QString::fromUtf8(word.text[static_cast<std::size_t>(index)]);
}

} // namespace talvern
