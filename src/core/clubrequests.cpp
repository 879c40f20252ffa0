/*
 * Declares the catalog of club requests and uses it in both directions. Each entry ties an id and
 * name to a page, a body form, an ordered field list, a tail and a reply kind. buildRequestBody
 * fills the non-fixed fields from a value list, puts the game identifier before per-game names,
 * and passes them to wire::buildBody. recognise takes a body received on a page, strips any game
 * prefix, finds the entry with the same field set and decodes the values under catalog names. The
 * catalog and the per-game name pattern are each built once, on first use.
 */
#include "clubrequests.h"

#include "core/clubpaths.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace talvern::clubrequests {

using wire::BodyForm;

namespace {

// ---- Building the catalog -----------------------------------------------------

Field value(const char* name) {
    // A plain field: the caller supplies its value.
    return Field{QString::fromLatin1(name), QString(), false};
}
// A field sent with the given fixed text rather than a caller value.
Field marker(const char* name, const char* fixed) {
    return Field{QString::fromLatin1(name), QString::fromLatin1(fixed), false};
}
// A field whose name gets the game identifier in front when a body is built; given fixed text, it
// is sent like a marker.
Field perGame(const char* name, const char* fixed = nullptr) {
    return Field{QString::fromLatin1(name), fixed ? QString::fromLatin1(fixed) : QString(), true};
}
QList<Field> values(std::initializer_list<const char*> names) {
    QList<Field> out;
    for (const char* n : names)
        out << value(n);
    return out;
}

// The fourteen per-game names follow the order of member::statisticsValues, so nick, pw and that
// list make the values of a write.
QList<Field> statisticsFields() {
    QList<Field> out{value("nick"), value("pw")};
    for (const char* n : {"rating", "best", "kon", "win", "won", "nih", "sco", "konl", "winl",
                          "wonl", "nihl", "scol", "R1", "R2"})
        out << perGame(n);
    return out;
}

// WebSite comes before Skype, matching TInfo14::wireTexts, so nick, pw and wireTexts fill these
// fields in order.
QList<Field> profileFields() {
    QList<Field> out{value("nick"), value("pw"), marker("labelinfosave", "0")};
    out += values({"namei", "name2", "about", "telephone", "emailo", "website", "skype", "ok", "vk",
                   "telegram", "facebook", "twitter", "instagramm", "youtube"});
    return out;
}

// gid followed by R1 to R12, thirteen plain fields.
QList<Field> gameCounters() {
    QList<Field> out{value("gid")};
    for (int i = 1; i <= 12; ++i)
        out << Field{QStringLiteral("R%1").arg(i), QString(), false};
    return out;
}

// Only the member form carries pw, which keeps the field sets of the two record-page entries
// distinct for recognise.
QList<Field> entryFields(bool withPassword) {
    QList<Field> out = values({"gid", "nick"});
    if (withPassword)
        out << value("pw");
    return out + values({"city", "country", "score", "R7", "R8", "R9", "R10"});
}

QList<CatalogEntry> buildCatalog() {
    using R = Request;
    using K = ReplyKind;
    const auto A = Page::Account;
    const auto S = Page::Stat;
    const auto T = Page::TopTen;
    const auto P = BodyForm::Plain;
    const auto E = BodyForm::Encoded;
    // recognise tells the entries of one page apart only by their set of field names. If two
    // entries shared a set, the first in this list would always be found.
    return {
        // Account page.
        {R::CreateMember, "create-member", A, P,
         values({"nick", "pw", "city", "country1", "country2", "sex", "email", "dater", "R01",
                 "R02", "R03", "R04", "R05", "R06"}),
         "", K::Marker},
        {R::ReadMember,
         "read-member",
         A,
         E,
         {value("nick"), value("pw"), marker("label0", "0")},
         "",
         K::Payload},
        {R::CountMembers, "count-members", A, P, {marker("label1", "0")}, "", K::Number},
        {R::ReadStats,
         "read-stats",
         A,
         E,
         {value("nick"), value("pw"), perGame("best", "0")},
         "",
         K::Payload},
        {R::WriteStats, "write-stats", A, P, statisticsFields(), "", K::Marker},
        {R::PlaceOfRating, "place-of-rating", A, P, {perGame("rating")}, "", K::Number},
        {R::TopMembers, "top-members", A, E, {perGame("kon", "0")}, "", K::Records},
        {R::ReadProfile,
         "read-profile",
         A,
         E,
         {value("nick"), marker("labelinforead", "0")},
         "",
         K::Payload},
        {R::WriteProfile, "write-profile", A, P, profileFields(), "", K::Marker},
        {R::ReadBalance,
         "read-balance",
         A,
         E,
         {value("nick"), marker("labelfynread", "0")},
         "",
         K::Payload},
        {R::AddToBalance,
         "add-to-balance",
         A,
         P,
         {value("nick"), marker("labelfynsave", "0"), value("R04")},
         "",
         K::Marker},
        {R::AddToBalanceWithPassword,
         "add-to-balance-pw",
         A,
         P,
         {value("nick"), value("pw"), marker("labelfynsave", "0"), value("R04")},
         "",
         K::Marker},
        {R::Transfer,
         "transfer",
         A,
         P,
         {value("nick"), value("pw"), marker("labelfyntransfer", "0"), value("to"),
          value("amount")},
         "",
         K::MarkerAndNumber},
        {R::TransferOnce,
         "transfer-once",
         A,
         P,
         {value("nick"), value("pw"), marker("labelfyntransfer", "0"), value("to"), value("amount"),
          value("rid")},
         "",
         K::MarkerAndNumber},
        // Statistics page.
        {R::PublishTable, "publish-table", S, P,
         values({"vid", "nick", "rating", "ip", "port", "keyx", "R1", "R2", "R3"}), "*",
         K::DollarOk},
        {R::ListTables, "list-tables", S, E, values({"vid"}), "", K::Records},
        {R::RemoveTable, "remove-table", S, P, values({"wid", "nick", "keyx"}), "", K::DollarOk},
        {R::RegisterAccount, "register-account", S, P,
         values({"pid", "nick", "country", "city", "sex", "email", "keyx", "date1", "rating",
                 "sessions", "date2", "R13", "R14", "R15"}),
         "*", K::DollarOk},
        {R::ReadAccount, "read-account", S, P, values({"pid", "nick", "keyx"}), "&", K::Records},
        {R::UpdateRating, "update-rating", S, P,
         values({"qid", "nick", "keyx", "rating", "sessions", "date2"}), "", K::DollarOk},
        {R::ReadPlace, "read-place", S, P, values({"tid", "nick", "keyx"}), "", K::Number},
        {R::TopAccounts, "top-accounts", S, E, values({"sid"}), "", K::Records},
        {R::CountAccounts, "count-accounts", S, E, values({"uid"}), "", K::Number},
        {R::ReadWorld, "read-world", S, E, values({"gid"}), "", K::Records},
        {R::ReportStart,
         "report-start",
         S,
         P,
         {value("gid"), marker("stat1", "1"), value("stat2")},
         "",
         K::DollarOk},
        {R::ReportLike,
         "report-like",
         S,
         P,
         {value("gid"), marker("stat3", "1"), value("stat4")},
         "",
         K::DollarOk},
        {R::ReportGame, "report-game", S, P, gameCounters(), "", K::DollarOk},
        // Record board page.
        {R::ReadBoard, "read-board", T, E, values({"gid"}), "", K::Records},
        {R::ReadOwnEntries, "read-own", T, P, values({"gid", "nick", "city"}), "", K::Records},
        {R::CountEntries, "count-entries", T, E, values({"rgid"}), "", K::Number},
        {R::WriteEntry, "write-entry", T, P, entryFields(false), "*", K::Number},
        {R::WriteMemberEntry, "write-member-entry", T, P, entryFields(true), "*", K::Number},
    };
}

// ---- Recognising ----------------------------------------------------------------

// Per-game names are matched under a tag no body name can carry.
constexpr QChar PerGameTag = QChar(0xFFFF);

// The tag keeps a per-game name apart from a plain field of the same spelling, such as the
// per-game R1 of write-stats and the plain R1 of report-game.
QString matchKey(const Field& f) {
    return f.perGame ? PerGameTag + f.name : f.name;
}

// Only pages holding a per-game field try to split a game prefix off a name; on the statistics and
// record pages, which have none, every name is read as it stands.
bool pageHasPerGameFields(Page page) {
    const auto& all = catalog();
    return std::any_of(all.begin(), all.end(), [page](const CatalogEntry& r) {
        return r.page == page && r.hasPerGameFields();
    });
}

// "lotavrating" is the per-game field "rating" of the game "lotav"; the
// identifier is one to ten lower-case letters.
const QRegularExpression& perGamePattern() {
    // Collects each per-game name once, in catalog order, escaped for use inside the pattern.
    static const QRegularExpression re = [] {
        QStringList names;
        for (const CatalogEntry& r : catalog())
            for (const Field& f : r.fields)
                if (f.perGame && !names.contains(f.name))
                    names << QRegularExpression::escape(f.name);
        // The lazy prefix takes the shortest run of letters that leaves a whole field name, so
        // "lotavkonl" splits into "lotav" and "konl", because "kon" fails the end anchor.
        return QRegularExpression(QStringLiteral("^([a-z]{1,10}?)(%1)$").arg(names.join(u'|')));
    }();
    return re;
}

const CatalogEntry* findBySet(Page page, const QSet<QString>& keys) {
    for (const CatalogEntry& r : catalog()) {
        // A size match together with every field name being present means the two sets are equal,
        // since keys holds no duplicates.
        if (r.page != page || r.fields.size() != keys.size())
            continue;
        const bool same = std::all_of(r.fields.begin(), r.fields.end(),
                                      [&](const Field& f) { return keys.contains(matchKey(f)); });
        if (same)
            return &r;
    }
    return nullptr;
}

} // namespace

bool CatalogEntry::hasPerGameFields() const {
    return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.perGame; });
}

// The number of values buildRequestBody expects from the caller.
int CatalogEntry::valueCount() const {
    return int(
        std::count_if(fields.begin(), fields.end(), [](const Field& f) { return !f.isFixed(); }));
}

const char* pagePath(Page page) {
    switch (page) {
    case Page::Account:
        return clubpaths::Account;
    case Page::Stat:
        return clubpaths::Stat;
    case Page::TopTen:
        return clubpaths::TopTen;
    }
    // Reached only for a value outside the enum.
    return clubpaths::Account;
}

const QList<CatalogEntry>& catalog() {
    static const QList<CatalogEntry> all = buildCatalog();
    return all;
}

const CatalogEntry& entry(Request id) {
    const auto& all = catalog();
    const auto it =
        std::find_if(all.begin(), all.end(), [id](const CatalogEntry& r) { return r.id == id; });
    // Every Request id is expected to have an entry; Q_ASSERT checks this in debug builds only.
    Q_ASSERT(it != all.end());
    return *it;
}

// Compares with the catalog's name text, such as "read-member"; nullptr when none matches.
const CatalogEntry* findByName(const QString& name) {
    for (const CatalogEntry& r : catalog())
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

std::optional<QByteArray> buildRequestBody(const CatalogEntry& request, const QStringList& values,
                                           const QString& game) {
    // Fixed fields take no value, so the count must equal valueCount exactly; a mismatch gives
    // nothing rather than values shifted onto the wrong names.
    if (values.size() != request.valueCount())
        return std::nullopt;
    // Without a game, a per-game field would travel under its bare name.
    if (request.hasPerGameFields() && game.isEmpty())
        return std::nullopt;
    wire::FormFields fields;
    int next = 0;
    for (const Field& f : request.fields) {
        // Example: read-stats with game "lotav" and values {nick, pw} sends nick, pw and lotavbest
        // with the fixed "0".
        const QString name = f.perGame ? game + f.name : f.name;
        fields.append(wire::FormField(name, f.isFixed() ? f.fixed : values[next++]));
    }
    return wire::buildBody(fields, request.form, request.tail);
}

Recognised recognise(Page page, const QByteArray& body) {
    Recognised out;
    const auto raw = wire::splitBody(body);
    // A body that wire::splitBody cannot split leaves the result without a request.
    if (!raw)
        return out;
    const bool perGameNames = pageHasPerGameFields(page);
    QSet<QString> keys;
    QStringList names; // by the body's order, as the catalog names them
    for (const auto& f : *raw) {
        QString name = QString::fromLatin1(f.first);
        QString key = name;
        const auto m = perGameNames ? perGamePattern().match(name) : QRegularExpressionMatch();
        if (m.hasMatch()) {
            // All per-game names in one body must carry the same game; otherwise no request is
            // recognised.
            if (!out.game.isEmpty() && m.captured(1) != out.game)
                return out;
            out.game = m.captured(1);
            name = m.captured(2);
            key = PerGameTag + name;
        }
        // A name occurring twice, with a per-game name counted under its tag, also ends
        // recognition.
        if (keys.contains(key))
            return out;
        keys.insert(key);
        names << name;
    }
    out.request = findBySet(page, keys);
    if (!out.request)
        return out;
    // A request is known from here on; the outcome stays Undecodable unless every value decodes.
    out.outcome = Recognised::Outcome::Undecodable;
    // names was filled in the body's order, so names[i] belongs with the i-th raw value.
    for (int i = 0; i < raw->size(); ++i) {
        auto decoded = wire::decodeValue(raw->at(i).second, out.request->form);
        if (!decoded)
            return out;
        // For entries whose tail is "*", one trailing "*" on the last value is removed; values of
        // other entries are kept whole.
        if (out.request->tail == "*" && i == raw->size() - 1 && decoded->endsWith(u'*'))
            decoded->chop(1);
        // Values are keyed by catalog name without the game prefix; the game itself is kept in
        // out.game.
        out.values.insert(names[i], *decoded);
    }
    out.outcome = Recognised::Outcome::Ok;
    return out;
}

} // namespace talvern::clubrequests
