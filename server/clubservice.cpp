#include "clubservice.h"

#include "jpeg.h"
#include "validate.h"

#include "core/clubpaths.h"
#include "core/textcipher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

namespace talvern::club {

using wire::BodyForm;
using wire::writeDecimal;

// ---- Reply layouts -----------------------------------------------------------

namespace {

Reply text(const QString& t) {
    return Reply{200, t};
}
Reply ok() {
    return text(QStringLiteral("ok"));
}
Reply no() {
    return text(QStringLiteral("no"));
}
Reply dollarOk() {
    return text(QStringLiteral("$ ok#"));
}
Reply dollarNo() {
    return text(QStringLiteral("$ no#"));
}
Reply number(qint64 n) {
    return text(QStringLiteral("$%1$").arg(n));
}
Reply bad() {
    return Reply{400, QStringLiteral("bad")};
}
Reply tooMany() {
    return Reply{429, QStringLiteral("no")};
}
// A list with no records: no "$", so readers find none.
constexpr auto EmptyList = "#";

QString records(const QStringList& list) {
    if (list.isEmpty())
        return QString::fromLatin1(EmptyList);
    QString out;
    for (const QString& r : list)
        out += u'$' + r + u'*';
    return out;
}

QString n(qint64 v) {
    return QString::number(v);
}

} // namespace

// ---- Request table ---------------------------------------------------------------

struct RequestSpec {
    const char* kind;
    Page page;
    BodyForm form;
    QStringList required;
    QStringList optional;
    bool starTail; // the body ends with "*" right after the last value
    ClubService::Handler handler;
};

namespace {

QStringList statFields(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QStringLiteral("g:") + QLatin1String(n);
    return out;
}

const QStringList profileNames = {"namei",    "name2",   "about",      "telephone", "emailo",
                                  "website",  "skype",   "ok",         "vk",        "telegram",
                                  "facebook", "twitter", "instagramm", "youtube"};
const int profileLimits[ProfileTexts] = {20, 20, 50, 20, 50, 50, 50, 50, 50, 50, 60, 50, 50, 50};

QStringList counterNames() {
    QStringList names{"gid"};
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("R%1").arg(i);
    return names;
}

} // namespace

struct RequestTable {
    static const QList<RequestSpec>& all() {
        using C = ClubService;
        const auto P = BodyForm::Plain;
        const auto E = BodyForm::Encoded;
        static const QList<RequestSpec> specs = {
            // Account page.
            {"create-member",
             Page::Account,
             P,
             {"nick", "pw", "city", "country1", "country2", "sex", "email", "dater", "R01", "R02",
              "R03", "R04", "R05", "R06"},
             {},
             false,
             &C::createMember},
            {"read-member", Page::Account, E, {"nick", "pw", "label0"}, {}, false, &C::readMember},
            {"count-members", Page::Account, P, {"label1"}, {}, false, &C::countMembers},
            {"read-stats",
             Page::Account,
             E,
             QStringList{"nick", "pw"} + statFields({"best"}),
             {},
             false,
             &C::readStats},
            {"write-stats",
             Page::Account,
             P,
             QStringList{"nick", "pw"} +
                 statFields({"rating", "best", "kon", "win", "won", "nih", "sco", "konl", "winl",
                             "wonl", "nihl", "scol", "R1", "R2"}),
             {},
             false,
             &C::writeStats},
            {"place-of-rating",
             Page::Account,
             P,
             statFields({"rating"}),
             {},
             false,
             &C::placeOfRating},
            {"top-members", Page::Account, E, statFields({"kon"}), {}, false, &C::topMembers},
            {"read-profile",
             Page::Account,
             E,
             {"nick", "labelinforead"},
             {},
             false,
             &C::readProfile},
            {"write-profile",
             Page::Account,
             P,
             QStringList{"nick", "pw", "labelinfosave"} + profileNames,
             {},
             false,
             &C::writeProfile},
            {"read-balance",
             Page::Account,
             E,
             {"nick", "labelfynread"},
             {},
             false,
             &C::readBalance},
            {"add-to-balance",
             Page::Account,
             P,
             {"nick", "labelfynsave", "R04"},
             {"pw"},
             false,
             &C::addToBalance},
            {"transfer",
             Page::Account,
             P,
             {"nick", "pw", "labelfyntransfer", "to", "amount"},
             {},
             false,
             &C::transfer},
            // Statistics page.
            {"publish-table",
             Page::Stat,
             P,
             {"vid", "nick", "rating", "ip", "port", "keyx", "R1", "R2", "R3"},
             {},
             true,
             &C::publishTable},
            {"list-tables", Page::Stat, E, {"vid"}, {}, false, &C::listTables},
            {"remove-table", Page::Stat, P, {"wid", "nick", "keyx"}, {}, false, &C::removeTable},
            {"register-account",
             Page::Stat,
             P,
             {"pid", "nick", "country", "city", "sex", "email", "keyx", "date1", "rating",
              "sessions", "date2", "R13", "R14", "R15"},
             {},
             true,
             &C::registerAccount},
            {"read-account", Page::Stat, P, {"pid", "nick", "keyx"}, {}, false, &C::readAccount},
            {"update-rating",
             Page::Stat,
             P,
             {"qid", "nick", "keyx", "rating", "sessions", "date2"},
             {},
             false,
             &C::updateRating},
            {"read-place", Page::Stat, P, {"tid", "nick", "keyx"}, {}, false, &C::readPlace},
            {"top-accounts", Page::Stat, E, {"sid"}, {}, false, &C::topAccounts},
            {"count-accounts", Page::Stat, E, {"uid"}, {}, false, &C::countAccounts},
            {"read-world", Page::Stat, E, {"gid"}, {}, false, &C::readWorld},
            {"report-start", Page::Stat, P, {"gid", "stat1", "stat2"}, {}, false, &C::reportStart},
            {"report-like", Page::Stat, P, {"gid", "stat3", "stat4"}, {}, false, &C::reportLike},
            {"report-game", Page::Stat, P, counterNames(), {}, false, &C::reportGame},
            // Record board page.
            {"read-board", Page::TopTen, E, {"gid"}, {}, false, &C::readBoard},
            {"read-own", Page::TopTen, P, {"gid", "nick", "city"}, {}, false, &C::readOwnEntries},
            {"count-entries", Page::TopTen, E, {"rgid"}, {}, false, &C::countEntries},
            {"write-entry",
             Page::TopTen,
             P,
             {"gid", "nick", "city", "country", "score", "R7", "R8", "R9", "R10"},
             {"pw"},
             true,
             &C::writeEntry},
        };
        return specs;
    }

    static const RequestSpec* find(Page page, const QSet<QString>& names) {
        for (const RequestSpec& s : all()) {
            if (s.page != page)
                continue;
            const QSet<QString> required(s.required.begin(), s.required.end());
            if (!names.contains(required))
                continue;
            QSet<QString> rest = names - required;
            const QSet<QString> optional(s.optional.begin(), s.optional.end());
            if (rest.subtract(optional).isEmpty())
                return &s;
        }
        return nullptr;
    }
};

namespace {

// Statistics fields carry the game identifier in front of their names
// ("lotavrating="); they are renamed "g:rating" and the identifier kept.
bool splitGameField(const QString& name, QString* game, QString* field) {
    static const QRegularExpression re(QStringLiteral(
        "^([a-z]{1,10}?)(rating|best|konl|kon|winl|win|wonl|won|nihl|nih|scol|sco|R1|R2)$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return false;
    *game = m.captured(1);
    *field = QStringLiteral("g:") + m.captured(2);
    return true;
}

} // namespace

ClubService::ClubService(Repository& repo, const ClubConfig& config)
    : repo_(repo), config_(config), hasher_(config.hashStrength, config.hashParallel),
      guard_(config.loginFailuresPerAccount, config.loginFailuresPerAddress,
             std::chrono::seconds(config.loginWindowSeconds)) {}

Reply ClubService::handle(Page page, const QByteArray& body, const QString& remoteAddress) {
    if (body.size() > config_.formMaxBytes)
        return Reply{413, QStringLiteral("bad"), "too-large"};
    const auto raw = wire::splitBody(body);
    if (!raw)
        return bad();
    QSet<QString> names;
    QList<QString> ordered;
    QString game;
    for (const auto& f : *raw) {
        QString name = QString::fromLatin1(f.first);
        QString g, renamed;
        if (page == Page::Account && splitGameField(name, &g, &renamed)) {
            if (!game.isEmpty() && g != game)
                return bad();
            game = g;
            name = renamed;
        }
        if (names.contains(name))
            return bad();
        names.insert(name);
        ordered << name;
    }
    const RequestSpec* definition = RequestTable::find(page, names);
    if (!definition)
        return bad();
    Request request;
    request.game = game;
    request.remote = remoteAddress;
    for (int i = 0; i < raw->size(); ++i) {
        auto value = wire::decodeValue(raw->at(i).second, definition->form);
        if (!value)
            return Reply{400, QStringLiteral("bad"), definition->kind};
        if (definition->starTail && i == raw->size() - 1 && value->endsWith(u'*'))
            value->chop(1);
        request.fields.insert(ordered[i], *value);
    }
    Reply reply = (this->*(definition->handler))(request);
    reply.kind = definition->kind;
    return reply;
}

ClubService::AuthResult ClubService::authenticate(const Request& r) {
    const QString nick = r["nick"];
    if (!guard_.allowed(nick, r.remote))
        return tooMany();
    auto member = check::nickname(nick, false) ? repo_.findMember(nick) : std::nullopt;
    if (member && check::password(r["pw"]) && hasher_.verify(member->pwHash, r["pw"])) {
        guard_.succeeded(nick);
        return *member;
    }
    guard_.failed(nick, r.remote);
    return no();
}

bool ClubService::tournamentKeyOk(const QString& nick, const QString& key) {
    if (!check::nickname(nick, true) || !check::tournamentKey(key))
        return false;
    const auto account = repo_.findAccount(nick);
    return account && keyMatches(account->keyHash, key);
}

// ---- Account page ---------------------------------------------------------------

Reply ClubService::createMember(const Request& r) {
    Member m;
    m.nick = r["nick"];
    m.city = r["city"];
    m.country1 = r["country1"];
    m.country2 = r["country2"];
    m.sex = r["sex"];
    m.email = r["email"];
    m.dater = r["dater"];
    m.r01 = r["R01"];
    m.r02 = r["R02"];
    m.r03 = r["R03"];
    const bool valid =
        check::nickname(m.nick, false) && check::password(r["pw"]) && check::city(m.city) &&
        check::word(m.country1, 40, false) && check::countryCode(m.country2) && check::sex(m.sex) &&
        check::email(m.email) && check::word(m.dater, 20) && check::word(m.r01, 20) &&
        check::word(m.r02, 20) && check::word(m.r03, 20) && check::integer(r["R04"], -1e9, 1e9) &&
        check::integer(r["R05"], -1e9, 1e9) && check::integer(r["R06"], -1e9, 1e9);
    if (!valid)
        return bad();
    // A new member starts with an empty balance whatever the request says.
    if (repo_.findMember(m.nick))
        return text(QStringLiteral("is"));
    m.pwHash = hasher_.hash(r["pw"]);
    return repo_.createMember(m) ? ok() : text(QStringLiteral("is"));
}

Reply ClubService::readMember(const Request& r) {
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    const Member& m = std::get<Member>(auth);
    return text(u'$' +
                QStringList{m.city, m.country1, m.country2, m.sex, m.email, m.dater, m.r01, m.r02,
                            m.r03, n(m.balance), n(m.r05), n(m.r06)}
                    .join(u' ') +
                u'$');
}

Reply ClubService::countMembers(const Request&) {
    return number(repo_.countMembers());
}

Reply ClubService::readStats(const Request& r) {
    if (!check::gameIdentifier(r.game))
        return bad();
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth)) {
        // This reply is read without a "no" test: refuse by status as well.
        Reply out = *refusal;
        out.status = out.status == 200 ? 403 : out.status;
        return out;
    }
    const GameStats s = repo_.readStats(std::get<Member>(auth).id, r.game);
    return text(u'$' +
                QStringList{writeDecimal(s.rating), n(s.best), n(s.kon), n(s.win), n(s.won),
                            n(s.nih), n(s.sco), n(s.konL), n(s.winL), n(s.wonL), n(s.nihL),
                            n(s.scoL), n(s.r1), s.r2}
                    .join(u' ') +
                u'$');
}

Reply ClubService::writeStats(const Request& r) {
    if (!check::gameIdentifier(r.game))
        return bad();
    GameStats s;
    const std::pair<const char*, qint64*> counters[] = {
        {"g:best", &s.best}, {"g:kon", &s.kon},   {"g:win", &s.win},
        {"g:won", &s.won},   {"g:nih", &s.nih},   {"g:konl", &s.konL},
        {"g:winl", &s.winL}, {"g:wonl", &s.wonL}, {"g:nihl", &s.nihL}};
    for (const auto& [name, target] : counters) {
        const auto v = check::integer(r[name], 0, 1000000000);
        if (!v)
            return bad();
        *target = *v;
    }
    const auto sco = check::integer(r["g:sco"], -1000000000, 1000000000);
    const auto scoL = check::integer(r["g:scol"], -1000000000, 1000000000);
    const auto r1 = check::integer(r["g:R1"], -1000000000, 1000000000);
    const auto rating = check::decimal(r["g:rating"], -1e9, 1e9);
    if (!sco || !scoL || !r1 || !rating || !check::word(r["g:R2"], 20))
        return bad();
    s.sco = *sco;
    s.scoL = *scoL;
    s.r1 = *r1;
    s.r2 = r["g:R2"];
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    repo_.writeStats(std::get<Member>(auth).id, r.game, s);
    return ok();
}

Reply ClubService::placeOfRating(const Request& r) {
    const auto rating = check::decimal(r["g:rating"], -1e12, 1e12);
    if (!check::gameIdentifier(r.game) || !rating)
        return bad();
    return number(repo_.placeOfRating(r.game, *rating));
}

Reply ClubService::topMembers(const Request& r) {
    if (!check::gameIdentifier(r.game) || r["g:kon"] != u"0")
        return bad();
    QStringList list;
    for (const TopMember& t : repo_.topMembers(r.game, 10))
        list << QStringList{n(t.place),
                            t.nick,
                            t.city,
                            t.country1,
                            t.country2,
                            t.sex,
                            writeDecimal(t.rating)}
                    .join(u' ');
    return text(records(list));
}

Reply ClubService::readProfile(const Request& r) {
    const auto texts =
        check::nickname(r["nick"], false) ? repo_.readProfile(r["nick"]) : std::nullopt;
    if (!texts)
        return no();
    return text(u'$' + texts->join(u'~') + u'$');
}

Reply ClubService::writeProfile(const Request& r) {
    QStringList texts;
    for (int i = 0; i < ProfileTexts; ++i) {
        const QString t = r.fields.value(profileNames[i]);
        if (!check::profileText(t, profileLimits[i]))
            return bad();
        texts << t;
    }
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    repo_.writeProfile(std::get<Member>(auth).id, texts);
    return ok();
}

Reply ClubService::readBalance(const Request& r) {
    const auto m = check::nickname(r["nick"], false) ? repo_.findMember(r["nick"]) : std::nullopt;
    return m ? number(m->balance) : no();
}

Reply ClubService::addToBalance(const Request&) {
    // Balances change only through the transfer request and the awards the
    // server grants itself; a bare addition is refused.
    return no();
}

Reply ClubService::transfer(const Request& r) {
    enum Code { Login = 1, UnknownRecipient = 2, NotEnough = 3, BadAmount = 4 };
    const auto refuse = [](int code) { return text(QStringLiteral("no$%1$").arg(code)); };
    const auto amount = check::integer(r["amount"], 1, config_.maxTransfer);
    if (!check::nickname(r["to"], false) || r["to"] == r["nick"] || !amount)
        return refuse(BadAmount);
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth)) {
        Reply out = refuse(Login);
        out.status = refusal->status;
        return out;
    }
    qint64 balance = 0;
    switch (repo_.transfer(std::get<Member>(auth).id, r["to"], *amount, &balance)) {
    case TransferOutcome::Done:
        return text(QStringLiteral("ok$%1$").arg(balance));
    case TransferOutcome::UnknownRecipient:
        return refuse(UnknownRecipient);
    case TransferOutcome::NotEnough:
        return refuse(NotEnough);
    }
    return refuse(NotEnough);
}

// ---- Statistics page: tables ---------------------------------------------------------

namespace {
std::optional<int> gameKind(const QString& s) {
    const auto v = check::integer(s, 1, 100000);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}
} // namespace

Reply ClubService::publishTable(const Request& r) {
    GameTable t;
    const auto gid = gameKind(r["vid"]);
    const auto rating = check::decimal(r["rating"], 0, 100000);
    const auto port = check::integer(r["port"], 1, 65535);
    if (!gid || !rating || !port || !check::ipv4(r["ip"]) || !check::integer(r["R1"], -1e9, 1e9) ||
        !check::integer(r["R2"], -1e9, 1e9) || !check::word(r["R3"], 20))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return dollarNo();
    t.gid = *gid;
    t.nick = r["nick"];
    t.rating = *rating;
    t.ip = r["ip"];
    t.port = int(*port);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    repo_.publishTable(t, now, now - config_.tableTtlSeconds);
    return dollarOk();
}

Reply ClubService::listTables(const Request& r) {
    const auto gid = gameKind(r["vid"]);
    if (!gid)
        return bad();
    const qint64 notBefore = QDateTime::currentSecsSinceEpoch() - config_.tableTtlSeconds;
    QStringList list;
    for (const GameTable& t : repo_.listTables(*gid, notBefore, 10))
        list << QStringList{n(t.gid), t.nick, writeDecimal(t.rating), t.ip, n(t.port)}.join(u' ');
    return text(records(list));
}

Reply ClubService::removeTable(const Request& r) {
    if (!gameKind(r["wid"]))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return dollarNo();
    repo_.removeTable(r["nick"]);
    return dollarOk();
}

// ---- Statistics page: tournament accounts -----------------------------------------------

Reply ClubService::registerAccount(const Request& r) {
    TourAccount a;
    a.nick = r["nick"];
    a.country = r["country"];
    a.city = r["city"];
    a.sex = r["sex"];
    a.email = r["email"];
    a.date1 = r["date1"];
    a.date2 = r["date2"];
    a.r15 = r["R15"];
    const auto rating = check::decimal(r["rating"], 0, 100000);
    const auto sessions = check::integer(r["sessions"], 0, 1000000000);
    const auto r13 = check::integer(r["R13"], -1e9, 1e9);
    const auto r14 = check::integer(r["R14"], -1e9, 1e9);
    if (!gameKind(r["pid"]) || !check::nickname(a.nick, true) || !check::countryCode(a.country) ||
        !check::city(a.city) || !check::sex(a.sex) || !check::email(a.email) ||
        !check::tournamentKey(r["keyx"]) || !check::word(a.date1, 20) ||
        !check::word(a.date2, 20) || !check::word(a.r15, 20) || !rating || !sessions || !r13 ||
        !r14)
        return bad();
    a.rating = *rating;
    a.sessions = *sessions;
    a.r13 = *r13;
    a.r14 = *r14;
    a.keyHash = keyDigest(r["keyx"]);
    return repo_.registerAccount(a) ? dollarOk() : dollarNo();
}

Reply ClubService::readAccount(const Request& r) {
    if (!gameKind(r["pid"]))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return no();
    const auto a = repo_.findAccount(r["nick"]);
    if (!a)
        return no();
    return text(records({QStringList{a->date1, writeDecimal(a->rating), n(a->sessions), a->date2,
                                     n(a->r13), n(a->r14), a->r15}
                             .join(u' ')}));
}

Reply ClubService::updateRating(const Request& r) {
    const auto rating = check::decimal(r["rating"], 0, 100000);
    const auto sessions = check::integer(r["sessions"], 0, 1000000000);
    if (!gameKind(r["qid"]) || !rating || !sessions || !check::word(r["date2"], 20))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return dollarNo();
    repo_.updateRating(r["nick"], *rating, *sessions, r["date2"]);
    return dollarOk();
}

Reply ClubService::readPlace(const Request& r) {
    if (!gameKind(r["tid"]))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return no();
    return number(repo_.placeOfAccount(r["nick"]));
}

Reply ClubService::topAccounts(const Request& r) {
    if (!gameKind(r["sid"]))
        return bad();
    QStringList list;
    for (const TourAccount& a : repo_.topAccounts(10))
        list << QStringList{n(a.place),   a.nick, a.country, a.city, a.sex, writeDecimal(a.rating),
                            n(a.sessions)}
                    .join(u' ');
    return text(records(list));
}

Reply ClubService::countAccounts(const Request& r) {
    if (!gameKind(r["uid"]))
        return bad();
    return number(repo_.countAccounts());
}

// ---- Statistics page: world statistics ------------------------------------------------

Reply ClubService::readWorld(const Request& r) {
    const auto gid = gameKind(r["gid"]);
    if (!gid)
        return bad();
    const WorldStats w = repo_.readWorld(*gid);
    QStringList fields{n(w.starts), n(w.uniqueStarts), n(w.likes),
                       w.lastLike.isEmpty() ? QStringLiteral("#") : w.lastLike};
    for (qint64 c : w.counters)
        fields << n(c);
    fields << QStringLiteral("0") << QStringLiteral("#");
    return text(records({fields.join(u' ')}));
}

Reply ClubService::reportStart(const Request& r) {
    const auto gid = gameKind(r["gid"]);
    const auto unique = check::integer(r["stat2"], 0, 1);
    if (!gid || r["stat1"] != u"1" || !unique)
        return bad();
    repo_.reportStart(*gid, *unique == 1);
    return dollarOk();
}

Reply ClubService::reportLike(const Request& r) {
    const auto gid = gameKind(r["gid"]);
    if (!gid || r["stat3"] != u"1" || !check::nickname(r["stat4"], true))
        return bad();
    repo_.reportLike(*gid, r["stat4"]);
    return dollarOk();
}

Reply ClubService::reportGame(const Request& r) {
    const auto gid = gameKind(r["gid"]);
    if (!gid)
        return bad();
    std::array<qint64, 12> counters{};
    for (int i = 0; i < 12; ++i) {
        const auto v = check::integer(r.fields.value(QStringLiteral("R%1").arg(i + 1)), 0, 100);
        if (!v)
            return bad();
        counters[i] = *v;
    }
    repo_.reportGame(*gid, counters);
    return dollarOk();
}

// ---- Record board page ------------------------------------------------------------------

namespace {
QString entryRecord(const BoardEntry& e) {
    return QStringList{n(e.place), n(e.id), n(e.score), e.nick, e.country,
                       e.city,     e.r07,   e.r08,      e.r09,  e.r10}
        .join(u' ');
}
} // namespace

Reply ClubService::readBoard(const Request& r) {
    const auto board = gameKind(r["gid"]);
    if (!board)
        return bad();
    QStringList list;
    for (const BoardEntry& e : repo_.readBoard(*board, 10))
        list << entryRecord(e);
    return text(records(list));
}

Reply ClubService::readOwnEntries(const Request& r) {
    const auto board = gameKind(r["gid"]);
    if (!board || !check::nickname(r["nick"], true) || !check::city(r["city"]))
        return bad();
    QStringList list;
    for (const BoardEntry& e : repo_.readOwnEntries(*board, r["nick"], r["city"], 10))
        list << entryRecord(e);
    return text(records(list));
}

Reply ClubService::countEntries(const Request& r) {
    const auto board = gameKind(r["rgid"]);
    if (!board)
        return bad();
    return number(repo_.countEntries(*board));
}

Reply ClubService::writeEntry(const Request& r) {
    BoardEntry e;
    const auto board = gameKind(r["gid"]);
    const auto score = check::integer(r["score"], -1000000, 1000000);
    e.nick = r["nick"];
    e.city = r["city"];
    e.country = r["country"];
    e.r07 = r["R7"];
    e.r08 = r["R8"];
    e.r09 = r["R9"];
    e.r10 = r["R10"];
    if (!board || !score || !check::nickname(e.nick, true) || !check::city(e.city) ||
        !check::countryCode(e.country) || !check::sex(e.r07) || !check::entryText(e.r08, 10) ||
        !check::entryText(e.r09, 40) || !check::entryText(e.r10, 80))
        return bad();
    e.board = *board;
    e.score = *score;
    Repository::AwardRule award;
    if (e.board == config_.clubBoard) {
        // A club game's entry: only the member himself, and the server grants
        // the award for its place.
        if (!r.fields.contains(QStringLiteral("pw")))
            return no();
        auto auth = authenticate(r);
        if (auto* refusal = std::get_if<Reply>(&auth))
            return *refusal;
        award = {std::get<Member>(auth).id, config_.awardFirst, config_.awardTopTen};
    }
    const bool numbered = e.board == config_.chatBoard;
    const BoardEntry stored = repo_.addEntry(e, numbered, config_.chatKeep, award);
    return number(stored.place);
}

// ---- Avatars and the path list -----------------------------------------------------------

Reply ClubService::uploadAvatar(const QString& nick, const QString& password,
                                const QByteArray& file, const QString& remoteAddress) {
    const auto failed = [](int status) { return Reply{status, QStringLiteral("failed")}; };
    if (file.size() > config_.avatarMaxBytes)
        return failed(413);
    const auto size = club::jpegFrameSize(file);
    if (!size || *size != QSize(200, 250))
        return failed(415);
    Request r;
    r.fields.insert(QStringLiteral("nick"), nick);
    r.fields.insert(QStringLiteral("pw"), password);
    r.remote = remoteAddress;
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return failed(refusal->status == 200 ? 403 : refusal->status);
    QDir().mkpath(config_.avatarFolder);
    QSaveFile out(config_.avatarFolder + QStringLiteral("/%1.jpg").arg(std::get<Member>(auth).id));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        return failed(500);
    return text(QStringLiteral("Ok"));
}

std::optional<QString> ClubService::avatarPath(const QString& nick) {
    if (!check::nickname(nick, false))
        return std::nullopt;
    const auto m = repo_.findMember(nick);
    if (!m)
        return std::nullopt;
    const QString path = config_.avatarFolder + QStringLiteral("/%1.jpg").arg(m->id);
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

QByteArray ClubService::pathList() const {
    const QString base =
        config_.publicUrl.endsWith(u'/') ? config_.publicUrl.chopped(1) : config_.publicUrl;
    const auto enciphered = [&](const char* path, KeyWord key) {
        return QString::fromLatin1(EncipherText((base + QLatin1String(path)).toUtf8(), key));
    };
    QString out;
    out += QStringLiteral("WTGamesPatt=") + enciphered(clubpaths::TopTen, keywords::Settings) +
           QStringLiteral("#\n");
    out += QStringLiteral("StatPath=") + enciphered(clubpaths::Stat, keywords::Settings) +
           QStringLiteral("#\n");
    out += QStringLiteral("AccPath=") + enciphered(clubpaths::Account, keywords::AccountPath) +
           QStringLiteral("#\n");
    if (config_.topTenPause)
        out += QStringLiteral("WTGamesPause#\n");
    if (config_.chatPause)
        out += QStringLiteral("CTGamesPause#\n");
    out += QStringLiteral("DownLoad_Link_Talvern=") + config_.apkLink + QStringLiteral("#\n");
    out += QStringLiteral("Google_Play_Link_Talvern=") + config_.storeLink + QStringLiteral("#\n");
    const auto clean = [](QString s) { return s.replace(u'#', u' '); };
    out += QStringLiteral("NewsTalvern3.8=%1#%2#%3#%4#0#\n")
               .arg(config_.newsShow ? u"Y" : u"N", clean(config_.newsText),
                    clean(config_.newsLine2), clean(config_.newsLink));
    return out.toUtf8();
}

} // namespace talvern::club
