/*
 * Keeps one fixed table of classic font families and their free look-alikes, built on first use,
 * and registers it with QFont so a request for a listed family falls back to its replacements in
 * the listed order.
 */
#include "fonts.h"

#include <QFont>

namespace talvern::ui {

const std::vector<std::pair<QString, QStringList>>& fontSubstitutions() {
    static const std::vector<std::pair<QString, QStringList>> table{
        {QStringLiteral("Comic Sans MS"),
         {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Courier"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("Courier New"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
    };
    return table;
}

void installFontSubstitutions() {
    for (const auto& [family, replacements] : fontSubstitutions()) {
        // Clearing first makes installation repeatable: a second call leaves each family with
        // exactly its table list.
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, replacements);
    }
}

} // namespace talvern::ui
