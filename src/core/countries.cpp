/*
 * Holds the six continent country lists as tables of display names and optional key names. It
 * turns a continent number and an index, or a "C-NNN" code, into a Country. Each list is a
 * function-local static built on first use, and list() picks one by continent number. entry() does
 * the bounds check that every lookup goes through, fromCode() checks the code's shape before
 * passing its parts to entry(), and code() and flagName() build the strings the other way round.
 */
#include "countries.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace talvern::countries {

namespace {

struct Entry {
    const char* name;
    const char* key; // nullptr: the name itself
};

using List = std::vector<Entry>;

// clang-format off
const List& europe() {
    // Every list starts with "Unknown" at index 0, so "C-000" names that row; its continent is not
    // 0, so such a Country still counts as known(). Inserting or reordering rows changes which
    // country every later code names.
    static const List l{
        {"Unknown", nullptr}, {"Russia", nullptr}, {"Albania", nullptr}, {"Andorra", nullptr},
        {"Austria", nullptr}, {"Belarus", nullptr}, {"Belgium", nullptr},
        {"Bosnia & Herzegovina", "Bosnia_Herz."}, {"Bulgaria", nullptr}, {"Croatia", nullptr},
        {"Czech Republic", "Czech_Republic"}, {"Denmark", nullptr}, {"Estonia", nullptr},
        {"Faroe Islands", "Faroe_Islands"}, {"Finland", nullptr}, {"France", nullptr},
        {"Germany", nullptr}, {"Gibraltar", nullptr}, {"Greece", nullptr}, {"Guernsey", nullptr},
        {"Hungary", nullptr}, {"Iceland", nullptr}, {"Ireland", nullptr},
        {"Isle of Man", "Isle_of_Man"}, {"Italy", nullptr}, {"Jersey", nullptr},
        {"Latvia", nullptr}, {"Liechtenstein", nullptr}, {"Lithuania", nullptr},
        {"Luxembourg", nullptr}, {"Macedonia", nullptr}, {"Malta", nullptr}, {"Moldova", nullptr},
        {"Monaco", nullptr}, {"Netherlands", nullptr}, {"Norway", nullptr}, {"Poland", nullptr},
        {"Portugal", nullptr}, {"Romania", nullptr}, {"San Marino", "San_Marino"},
        {"Serbia-Montenegro", "Serbia-Mont."}, {"Slovakia", nullptr}, {"Slovenia", nullptr},
        {"Spain", nullptr}, {"Sweden", nullptr}, {"Switzerland", nullptr}, {"Ukraine", nullptr},
        {"Vatican City", "Vatican_City"}, {"United Kingdom", "United_Kingdom"}};
    return l;
}

// Index 14 here is "Hong Kong", so the code "2-014" gives the name "Hong Kong" and the key name
// "Hong_Kong".
const List& asia() {
    static const List l{
        {"Unknown", nullptr}, {"Afghanistan", nullptr}, {"Armenia", nullptr},
        {"Azerbaijan", nullptr}, {"Bahrain", nullptr}, {"Bangladesh", nullptr},
        {"Bhutan", nullptr}, {"British Indian Ocean Territory", "B.I.O.T."}, {"Brunei", nullptr},
        {"Cambodia", nullptr}, {"China", nullptr}, {"Cyprus", nullptr},
        {"East Timor", "East_Timor"}, {"Georgia", nullptr}, {"Hong Kong", "Hong_Kong"},
        {"India", nullptr}, {"Indonesia", nullptr}, {"Iran", nullptr}, {"Iraq", nullptr},
        {"Israel", nullptr}, {"Japan", nullptr}, {"Jordan", nullptr}, {"Kazakhstan", nullptr},
        {"Kuwait", nullptr}, {"Kyrgyzstan", nullptr}, {"Laos", nullptr}, {"Lebanon", nullptr},
        {"Macau", nullptr}, {"Malaysia", nullptr}, {"Maledives", nullptr}, {"Mongolia", nullptr},
        {"Myanmar", nullptr}, {"Nepal", nullptr}, {"North Korea", "North_Korea"},
        {"Oman", nullptr}, {"Pakistan", nullptr}, {"Philippines", nullptr}, {"Qatar", nullptr},
        {"Saudi Arabia", "Saudi_Arabia"}, {"Singapore", nullptr}, {"South Korea", "South_Korea"},
        {"Sri-Lanka", nullptr}, {"Syria", nullptr}, {"Taiwan", nullptr}, {"Tajikistan", nullptr},
        {"Thailand", nullptr}, {"Turkey", nullptr}, {"Turkmenistan", nullptr},
        {"United Arab Emirates", "UAE"}, {"Uzbekistan", nullptr}, {"Vietnam", nullptr},
        {"Yemen", nullptr}};
    return l;
}

const List& northAmerica() {
    static const List l{
        {"Unknown", nullptr}, {"Anguilla", nullptr}, {"Antigua and Barbuda", "Antigua-Barbuda"},
        {"Aruba", nullptr}, {"Bahamas", nullptr}, {"Barbados", nullptr}, {"Belize", nullptr},
        {"Bermuda", nullptr}, {"British Virgin Islands", "BVI"}, {"Canada", nullptr},
        {"Cayman Islands", "Cayman_Islands"}, {"Costa Rica", "Costa_Rica"}, {"Cuba", nullptr},
        {"Dominica", nullptr}, {"Dominican Republic", "Dominican_Rep."},
        {"El Salvador", "El_Salvador"}, {"Greenland", nullptr}, {"Grenada", nullptr},
        {"Guatemala", nullptr}, {"Haiti", nullptr}, {"Honduras", nullptr}, {"Jamaica", nullptr},
        {"Martinique", nullptr}, {"Mexico", nullptr}, {"Montserrat", nullptr},
        {"Nicaragua", nullptr}, {"Panama", nullptr}, {"Puerto Rico", "Puerto_Rico"},
        {"Saint Kitts and Nevis", "Saint_Kitts_N."}, {"Saint Lucia", "Saint_Lucia"},
        {"Saint Pierre and Miquelon", "Saint_Pierre_M."},
        {"Saint Vincent and the Grenadines", "S.V._Grenadines"},
        {"Trinidad and Tobago", "Trinidad_Tobago"},
        {"Turks and Caicos Islands", "Turks_Caicos_I."}, {"USA", nullptr},
        {"Virgin Islands", "Virgin_Islands"}};
    return l;
}

const List& southAmerica() {
    static const List l{
        {"Unknown", nullptr}, {"Argentina", nullptr}, {"Bolivia", nullptr}, {"Brazil", nullptr},
        {"Chile", nullptr}, {"Colombia", nullptr}, {"Equador", nullptr},
        {"Falkland Islands", "Falkland_Isl."}, {"Guyana", nullptr}, {"Paraquay", nullptr},
        {"Peru", nullptr}, {"South Georgia", "South_Georgia"}, {"Suriname", nullptr},
        {"Uruquay", nullptr}, {"Venezuela", nullptr}};
    return l;
}

const List& oceania() {
    static const List l{
        {"Unknown", nullptr}, {"American Samoa", "American_Samoa"}, {"Australia", nullptr},
        {"Cook Islands", "Cook_Islands"}, {"Fiji", nullptr},
        {"French Polynesia", "Fr._Polynesia"}, {"Guam", nullptr}, {"Kiribati", nullptr},
        {"Marshall Islands", "Marshall_Isl."}, {"Micronesia", nullptr}, {"Nauru", nullptr},
        {"New Zealand", "New_Zealand"}, {"Niue", nullptr}, {"Norfolk Island", "Norfolk_Island"},
        {"Northern Mariana Islands", "N._Mariana_Isl."}, {"Palau", nullptr},
        {"Papua New Guinea", "Papua_New_G."}, {"Pitcairn Islands", "Pitcairn_Isl."},
        {"Samoa", nullptr}, {"Solomon Islands", "Solomon_Islands"}, {"Tonga", nullptr},
        {"Tuvalu", nullptr}, {"Vanuatu", nullptr}, {"Wallis and Futuna", "Wallis-Futuna"}};
    return l;
}

const List& africa() {
    static const List l{
        {"Unknown", nullptr}, {"Algeria", nullptr}, {"Angola", nullptr}, {"Benin", nullptr},
        {"Botswana", nullptr}, {"Burkina Faso", "Burkina_Faso"}, {"Burundi", nullptr},
        {"Cameroon", nullptr}, {"Cape Verde", "Cape_Verde"},
        {"Central African Republic", "CAR"}, {"Chad", nullptr}, {"Comoros", nullptr},
        // Our key name: the name without spaces, as the other entries write theirs.
        {"Congo Republic", "Congo_Republic"}, {"Congo Democratic Republic", "Congo_DR"},
        {"Djibouti", nullptr}, {"Egypt", nullptr}, {"Equatorial Guinea", "Eq._Guinea"},
        {"Eritrea", nullptr}, {"Ethiopia", nullptr}, {"Gabon", nullptr}, {"Gambia", nullptr},
        {"Ghana", nullptr}, {"Guinea", nullptr}, {"Guinea-Bissau", nullptr},
        {"Ivory Coast (Cote Divoire)", "Cote_Divoire"}, {"Kenya", nullptr}, {"Lesotho", nullptr},
        {"Liberia", nullptr}, {"Libya", nullptr}, {"Madagascar", nullptr}, {"Malawi", nullptr},
        {"Mali", nullptr}, {"Mauretania", nullptr}, {"Mauritius", nullptr}, {"Morocco", nullptr},
        {"Mozambique", nullptr}, {"Namibia", nullptr}, {"Niger", nullptr}, {"Nigeria", nullptr},
        {"Rwanda", nullptr}, {"Saint Helena", "Saint_Helena"},
        {"Sao Tome and Principe", "Sao_Tome_Pr."}, {"Senegal", nullptr}, {"Seychelles", nullptr},
        {"Sierra Leone", "Sierra_Leone"}, {"Somalia", nullptr}, {"South Africa", "South_Africa"},
        {"Sudan", nullptr}, {"Swaziland", nullptr}, {"Tanzania", nullptr}, {"Togo", nullptr},
        {"Tunisia", nullptr}, {"Uganda", nullptr}, {"Zambia", nullptr}, {"Zimbabwe", nullptr}};
    return l;
}
// clang-format on

const List* list(int continent) {
    // 1 is Europe and 6 is Africa; 0, 7 and any other number give nullptr, which entryCount and
    // entry treat as no list.
    switch (continent) {
    case 1:
        return &europe();
    case 2:
        return &asia();
    case 3:
        return &northAmerica();
    case 4:
        return &southAmerica();
    case 5:
        return &oceania();
    case 6:
        return &africa();
    default:
        return nullptr;
    }
}

// The country every failed lookup returns: continent 0 makes known() false, and both names are
// "Unknown".
Country unknown() {
    return Country{0, 0, QStringLiteral("Unknown"), QStringLiteral("Unknown")};
}

// Accepts only a non-empty string of ASCII digits 0 to 9, so an empty part of a code cannot pass;
// other Unicode digits are refused too.
bool digitsOnly(const QString& text) {
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

int entryCount(int continent) {
    const List* l = list(continent);
    return l ? int(l->size()) : 0;
}

Country entry(int continent, int index) {
    const List* l = list(continent);
    // A negative index or one at or past the list size gives unknown() instead of reading outside
    // the vector.
    if (!l || index < 0 || index >= int(l->size()))
        return unknown();
    const Entry& e = (*l)[std::size_t(index)];
    // The tables hold ASCII text decoded as Latin-1; a null key falls back to the display name, so
    // "Russia" keeps the key name "Russia".
    return Country{continent, index, QString::fromLatin1(e.name),
                   QString::fromLatin1(e.key ? e.key : e.name)};
}

Country fromCode(const QString& code) {
    // The code must be exactly five characters, with one digit, then '-', then three digits; "1-1"
    // and "1-0010" fail here. A code of the right shape can still name continent 0 or 7, or an
    // index past the list, and entry() turns those into the unknown country.
    if (code.size() != 5 || code[1] != u'-' || !digitsOnly(code.left(1)) ||
        !digitsOnly(code.mid(2)))
        return unknown();
    // For "1-001", digitValue gives 1 and toInt on "001" gives 1, so the result is Europe's
    // "Russia".
    return entry(code[0].digitValue(), code.mid(2).toInt());
}

QString code(int continent, int index) {
    // Pads the index to three digits: code(3, 9) is "3-009". An index above 999 gives more digits,
    // and fromCode then refuses the result because of its length.
    return QStringLiteral("%1-%2").arg(continent).arg(index, 3, 10, QLatin1Char('0'));
}

QString flagName(const Country& country) {
    // The unknown country gets "Flag1-000", the same name as Europe's "Unknown" row; Hong Kong,
    // for example, gets "Flag2-014".
    return QStringLiteral("Flag") +
           (country.known() ? code(country.continent, country.index) : QStringLiteral("1-000"));
}

} // namespace talvern::countries
