#pragma once
// The six country lists (Europe, Asia, North America, South America,
// Oceania, Africa): for every entry its English name, shown in every
// language, and its key name without spaces, which travels as one field of
// a space-separated club reply. A member's country is the code "C-NNN":
// the continent digit, "-", and the three-digit index in that list.

#include <QString>

namespace talvern::countries {

constexpr int ContinentCount = 6;

// Entries of a continent (1..6); 0 for any other number.
int entryCount(int continent);

struct Country {
    int continent = 0; // 1..6; 0 when the code was not understood
    int index = 0;
    QString name;    // English
    QString keyName; // without spaces
    bool known() const { return continent != 0; }
};

// The entry of a continent's list; an index outside the list gives the
// unknown country ("Unknown", continent 0).
Country entry(int continent, int index);

// The entry named by a code "C-NNN"; a malformed code, an unknown continent
// or an index past the list gives the unknown country.
Country fromCode(const QString& code);

// "C-NNN" for a continent and an index.
QString code(int continent, int index);

// The picture name of an entry's flag ("Flag1-001"); the unknown country's
// flag for an entry that is not known.
QString flagName(const Country& country);

} // namespace talvern::countries
