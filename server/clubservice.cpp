/*
 * Turns the club's recognised requests into replies. handle refuses an oversize body, lets
 * clubrequests recognise the page and form, fills a Request and calls the member handler that
 * handlerFor picks; it turns HashersBusy into 503 and stamps the request's kind on the reply.
 * Handlers check their fields first, then authenticate by password or tournament key, then take
 * from per-address count tables before they read or write the repository, so a malformed request
 * costs neither a hash nor an allowance. The login guard, the count tables, the proofs and the two
 * hashers are built once by the constructor and shared by every handler. Whether counts live in
 * this process or in the database follows repo.sharedByProcesses(). Avatars and the path list are
 * served beside handle, not through it.
 */
#include "clubservice.h"

#include "jpeg.h"
#include "scorerules.h"
#include "validate.h"

#include "core/clubpaths.h"
#include "core/rating.h"
#include "core/textcipher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

#include <cstdio>

namespace talvern::club {

using wire::BodyForm;
using wire::writeDecimal;

// ---- Reply layouts -----------------------------------------------------------

namespace {

// Every layout helper below answers with status 200 except bad (400) and tooMany (429), which set
// their own status.
Reply text(const QString& t) {
    return Reply{200, t};
}
Reply ok() {
    return text(QStringLiteral("ok"));
}
Reply no() {
    return text(QStringLiteral("no"));
}
// The dollar forms answer the statistics page's writes: tables, tournament accounts and the world
// reports.
Reply dollarOk() {
    return text(QStringLiteral("$ ok#"));
}
Reply dollarNo() {
    return text(QStringLiteral("$ no#"));
}
// number(42) gives "$42$"; a member's entry in writeEntry keeps this same "$place$" ending after
// its award.
Reply number(qint64 n) {
    return text(QStringLiteral("$%1$").arg(n));
}
Reply bad() {
    return Reply{400, QStringLiteral("bad")};
}
// A limit keeps the plain "no" text of a refusal and differs from it only by its status.
Reply tooMany() {
    return Reply{429, QStringLiteral("no")};
}
// A list with no records: no "$", so readers find none.
constexpr auto EmptyList = "#";

// Each record is framed as "$record*", so {"a b", "c"} gives "$a b*$c*"; an empty list gives "#"
// rather than an empty text.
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

// ---- Requests and their handlers -----------------------------------------------------

namespace {

// The longest allowed length of each profile text, in the order of profileNames(); its length
// ProfileTexts is also the number of fields taken from the end of the write request.
const int profileLimits[ProfileTexts] = {20, 20, 50, 20, 50, 50, 50, 50, 50, 50, 60, 50, 50, 50};

// The profile texts in the order of the write request, after nick, pw and
// the marker.
const QStringList& profileNames() {
    // Built on the first call only; the initialisation of a local static is thread-safe in C++.
    static const QStringList names = [] {
        QStringList out;
        const auto& fields = clubrequests::entry(clubrequests::Request::WriteProfile).fields;
        // The profile texts are the last ProfileTexts fields of the WriteProfile entry; the
        // earlier fields are passed over.
        for (const auto& f : fields.mid(fields.size() - ProfileTexts))
            out << f.name;
        return out;
    }();
    return names;
}

} // namespace

// Two request ids share a handler for the balance addition, the transfer and the entry write;
// transfer tells its pair apart by the "rid" field and writeEntry by the board, while addToBalance
// refuses both alike.
ClubService::Handler ClubService::handlerFor(clubrequests::Request id) {
    using R = clubrequests::Request;
    using C = ClubService;
    switch (id) {
    case R::CreateMember:
        return &C::createMember;
    case R::ReadMember:
        return &C::readMember;
    case R::CountMembers:
        return &C::countMembers;
    case R::ReadStats:
        return &C::readStats;
    case R::WriteStats:
        return &C::writeStats;
    case R::PlaceOfRating:
        return &C::placeOfRating;
    case R::TopMembers:
        return &C::topMembers;
    case R::ReadProfile:
        return &C::readProfile;
    case R::WriteProfile:
        return &C::writeProfile;
    case R::ReadBalance:
        return &C::readBalance;
    case R::AddToBalance:
    case R::AddToBalanceWithPassword:
        return &C::addToBalance;
    case R::Transfer:
    case R::TransferOnce:
        return &C::transfer;
    case R::PublishTable:
        return &C::publishTable;
    case R::ListTables:
        return &C::listTables;
    case R::RemoveTable:
        return &C::removeTable;
    case R::RegisterAccount:
        return &C::registerAccount;
    case R::ReadAccount:
        return &C::readAccount;
    case R::UpdateRating:
        return &C::updateRating;
    case R::ReadPlace:
        return &C::readPlace;
    case R::TopAccounts:
        return &C::topAccounts;
    case R::CountAccounts:
        return &C::countAccounts;
    case R::ReadWorld:
        return &C::readWorld;
    case R::ReportStart:
        return &C::reportStart;
    case R::ReportLike:
        return &C::reportLike;
    case R::ReportGame:
        return &C::reportGame;
    case R::ReadBoard:
        return &C::readBoard;
    case R::ReadOwnEntries:
        return &C::readOwnEntries;
    case R::CountEntries:
        return &C::countEntries;
    case R::WriteEntry:
    case R::WriteMemberEntry:
        return &C::writeEntry;
    }
    // handle calls the result without a test, so every id that recognise can return needs a case
    // above.
    return nullptr;
}

namespace {
// The time one board write of an address's allowance stands for.
qint64 writeSlotMs(const ClubConfig& c) {
    // A 3600 s window with 60 writes per address gives 60000 ms per write; writesPerAddress below
    // 1 counts as 1 and so cannot divide by zero.
    return qint64(c.writesWindowSeconds) * 1000 / std::max(c.writesPerAddress, 1);
}

// A rule and a table for it: in this process (SQLite: one process serves the
// club) or in the database, so that every server process on it counts
// together (PostgreSQL).
std::unique_ptr<CountTable> countTable(Repository& repo, const QString& name,
                                       const FailureRule& rule, int capacity) {
    // Only the in-process table takes the capacity; the stored table takes the rule and its name
    // alone.
    if (repo.sharedByProcesses())
        return std::make_unique<StoredFailureTable>(repo, name, rule);
    // Counted here; the locks kept in the database too, so a restart keeps them.
    return std::make_unique<FailureTable>(rule, capacity, &repo, name);
}

// A rate: a burst of `burst`, then one per `seconds`.
FailureRule rate(int burst, int seconds) {
    // rate(5, 30) gives {5, 30000, 120000, 30000}; with seconds 0 the third value still becomes
    // 1000 ms, and a burst below 1 counts as 1.
    const qint64 ms = qint64(seconds) * 1000;
    return FailureRule{std::max(burst, 1), ms, std::max<qint64>(ms * 4, 1000), ms};
}

// Split like countTable: a guard over the shared repository when several processes serve it, else
// one timed by CountTable's clock in this process, still given the repository.
std::unique_ptr<LoginGuard> loginGuard(Repository& repo, const ClubConfig& c) {
    const LoginGuard::Limits limits{c.loginFailuresPerAccount,
                                    c.loginFailuresPerAddress,
                                    c.loginFailuresPerAccountAnywhere,
                                    std::chrono::seconds(c.loginFirstDelaySeconds),
                                    std::chrono::seconds(c.loginWindowSeconds),
                                    c.loginTableSize};
    return repo.sharedByProcesses()
               ? std::make_unique<LoginGuard>(limits, repo)
               : std::make_unique<LoginGuard>(limits, &CountTable::Clock::now, &repo);
}

// The key of the login-check table, one per account and address together rather than per account
// or per address alone.
QString pairOf(const QString& account, const QString& address) {
    return account + u'\n' + address;
}

// The moment of a write in milliseconds on CountTable's clock, handed to the score rules and to
// rating updates with the game length.
qint64 nowMs() {
    return CountTable::millis(CountTable::Clock::now());
}
} // namespace

// Both hashers share strength and waiting but differ in parallelism, so new members hash on
// hashParallel's sibling createHashParallel. Each count table gets its own name, so stored counts
// of different rules never share a key; the member rule uses the window for its second and third
// values, and the chat share passes zeros with a fifth value of 60000 ms.
ClubService::ClubService(Repository& repo, const ClubConfig& config)
    : repo_(repo), config_(config),
      loginHasher_(config.hashStrength, config.hashParallel, config.hashWaiting),
      createHasher_(config.hashStrength, config.createHashParallel, config.hashWaiting),
      guard_(loginGuard(repo, config)),
      creations_(countTable(repo, QStringLiteral("new-members"),
                            FailureRule{std::max(config.membersPerAddress, 1),
                                        qint64(config.membersWindowSeconds) * 1000,
                                        qint64(config.membersWindowSeconds) * 1000, 0},
                            config.loginTableSize)),
      boardWrites_(
          countTable(repo, QStringLiteral("board-writes"),
                     FailureRule{std::max(config.writesPerAddress, 1), writeSlotMs(config),
                                 qint64(config.writesWindowSeconds) * 1000, writeSlotMs(config)},
                     config.loginTableSize)),
      checks_(countTable(repo, QStringLiteral("login-checks"),
                         rate(config.loginChecksBurst, config.loginChecksSeconds),
                         config.loginTableSize)),
      chatLines_(countTable(repo, QStringLiteral("chat-lines"),
                            rate(config.chatBurst, config.chatSeconds), config.loginTableSize)),
      chatShare_(countTable(repo, QStringLiteral("chat-share"),
                            FailureRule{std::max(config.chatLinesPerMinute, 1), 0, 0, 0, 60000},
                            config.loginTableSize)),
      gameReports_(countTable(repo, QStringLiteral("game-reports"),
                              rate(5, config.gameReportSeconds), config.loginTableSize)),
      launchReports_(countTable(repo, QStringLiteral("launch-reports"),
                                rate(3, config.launchReportSeconds), config.loginTableSize)),
      proofs_(std::chrono::seconds(config.proofSeconds), config.loginTableSize) {}

// The size test comes before any decoding and answers with kind "too-large", since no request is
// known yet; an unknown page or form then gets a bare 400 with no kind.
Reply ClubService::handle(Page page, const QByteArray& body, const QString& remoteAddress) {
    if (body.size() > config_.formMaxBytes)
        return Reply{413, QStringLiteral("bad"), "too-large"};
    using Outcome = clubrequests::Recognised::Outcome;
    const clubrequests::Recognised recognised = clubrequests::recognise(page, body);
    if (recognised.outcome == Outcome::Unknown)
        return bad();
    // Past the Unknown test the entry is known, so even an undecodable form keeps its kind on its
    // 400.
    const char* kind = recognised.request->name;
    if (recognised.outcome == Outcome::Undecodable)
        return Reply{400, QStringLiteral("bad"), kind};
    Request request;
    request.fields = recognised.values;
    request.game = recognised.game;
    request.remote = remoteAddress;
    Reply reply;
    // Only HashersBusy is caught, as 503 "busy"; any other exception leaves handle.
    try {
        reply = (this->*handlerFor(recognised.request->id))(request);
    } catch (const HashersBusy&) {
        reply = Reply{503, QStringLiteral("busy")};
    }
    reply.kind = kind;
    return reply;
}

// Every check counts per account and address, right or wrong: a loop of
// correct log-ins is held like one of failures. A password verified lately
// is taken from its proof without hashing; an unknown nickname costs a hash
// like a known one, so the time does not tell members from strangers.
ClubService::AuthResult ClubService::authenticate(const Request& r) {
    const QString nick = r["nick"];
    const QString pw = r["pw"];
    // The guard is asked first, so a locked account or address is refused before it takes from the
    // check rate; the rate applies only while loginChecksSeconds is positive.
    if (!guard_->allowed(nick, r.remote) ||
        (config_.loginChecksSeconds > 0 &&
         !checks_->take(pairOf(nick, r.remote), CountTable::Clock::now())))
        return tooMany();
    // Success and failure both report to the guard under the same nickname and address it was
    // asked about.
    if (auto member = memberWithPassword(nick, pw, r.remote)) {
        guard_->succeeded(nick, r.remote);
        return *member;
    }
    guard_->failed(nick, r.remote);
    return no();
}

std::optional<Member> ClubService::memberWithPassword(const QString& nick, const QString& pw,
                                                      const QString& address) {
    // A malformed nickname or password returns before any repository read or hash.
    if (!check::nickname(nick, false) || !check::password(pw))
        return std::nullopt; // no member has such a nickname or password
    auto member = repo_.findMember(nick);
    if (!member) {
        // The unknown nickname spends a hash on nothing, so its answer takes as long as a wrong
        // password's.
        loginHasher_.verifyNothing(pw, address);
        return std::nullopt;
    }
    // Within this file, remember is called only after a successful verify, so only a password that
    // once verified against this stored hash is taken without hashing.
    if (proofs_.proven(nick, member->pwHash, pw))
        return member;
    if (!loginHasher_.verify(member->pwHash, pw, address, nick))
        return std::nullopt;
    proofs_.remember(nick, member->pwHash, pw);
    return member;
}

// Every attempt that reaches the hash counts, taken or not: past the free
// ones an address waits a window between new members.
bool ClubService::mayCreateMember(const QString& address) {
    // Called by createMember only after the nickname proved free, so asking for a taken nickname
    // spends nothing.
    return creations_->take(address, CountTable::Clock::now());
}

// An address writes `writes_per_address` entries per window, in bursts up
// to that many; one pushing past it waits one write's time, then twice that
// ... up to the window.
bool ClubService::mayWriteEntry(const QString& address) {
    return boardWrites_->take(address, CountTable::Clock::now());
}

// One line per chat_seconds after a small burst, and at most a third of
// the lines the chat shows within any minute.
bool ClubService::mayChat(const QString& address) {
    // One moment serves the lock test and both takes, so they judge the line at the same instant.
    const auto now = CountTable::Clock::now();
    const bool share = config_.chatLinesPerMinute > 0;
    // A locked share refuses before the line rate is spent; the share is taken last, so a line
    // refused by the line rate costs no share.
    if ((share && chatShare_->locked(address, now)) ||
        (config_.chatSeconds > 0 && !chatLines_->take(address, now)))
        return false;
    return !share || chatShare_->take(address, now);
}

namespace {
// Only the shape is checked, with no repository read, which lets updateRating refuse a malformed
// key without touching the database.
bool tournamentKeyWellFormed(const QString& nick, const QString& key) {
    return check::nickname(nick, true) && check::tournamentKey(key);
}
} // namespace

// An unknown account and a wrong key both give false, so callers answer both the same way.
bool ClubService::tournamentKeyOk(const QString& nick, const QString& key) {
    if (!tournamentKeyWellFormed(nick, key))
        return false;
    const auto account = repo_.findAccount(nick);
    return account && keyMatches(account->keyHash, key);
}

// ---- Account page ---------------------------------------------------------------

Reply ClubService::createMember(const Request& r) {
    // The member's texts are copied first and checked together; R04 to R06 are only checked for
    // range and are not placed on the member.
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
    // The taken-nickname test comes before the allowance, so only new nicknames reach the count
    // and the hash; a false from createMember also answers "is".
    if (!mayCreateMember(r.remote))
        return tooMany();
    // The creation hasher is used here, with its own configured parallelism apart from log-ins'.
    m.pwHash = createHasher_.hash(r["pw"], r.remote);
    return repo_.createMember(m) ? ok() : text(QStringLiteral("is"));
}

Reply ClubService::readMember(const Request& r) {
    auto auth = authenticate(r);
    // authenticate yields either a refusal or the member; the refusal goes back unchanged, so a
    // limit still shows as 429.
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    const Member& m = std::get<Member>(auth);
    // Twelve fields joined by single spaces inside one "$...$"; the balance comes from the stored
    // member, not from anything the request sent.
    return text(u'$' +
                QStringList{m.city, m.country1, m.country2, m.sex, m.email, m.dater, m.r01, m.r02,
                            m.r03, n(m.balance), n(m.r05), n(m.r06)}
                    .join(u' ') +
                u'$');
}

// No field is read and no log-in is asked.
Reply ClubService::countMembers(const Request&) {
    return number(repo_.countMembers());
}

Reply ClubService::readStats(const Request& r) {
    // The game identifier is checked before authentication, so a bad one costs no hash and no
    // count.
    if (!check::gameIdentifier(r.game))
        return bad();
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth)) {
        // This reply is read without a "no" test: refuse by status as well.
        Reply out = *refusal;
        // A plain "no" at 200 becomes 403, while a 429 or any other status stays as it was.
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
    // Nine counters, each an integer from 0 to 1,000,000,000; the first missing or out-of-range
    // one ends the request with 400.
    const std::pair<const char*, qint64*> counters[] = {
        {"best", &s.best}, {"kon", &s.kon},   {"win", &s.win},   {"won", &s.won},  {"nih", &s.nih},
        {"konl", &s.konL}, {"winl", &s.winL}, {"wonl", &s.wonL}, {"nihl", &s.nihL}};
    for (const auto& [name, target] : counters) {
        const auto v = check::integer(r[name], 0, 1000000000);
        if (!v)
            return bad();
        *target = *v;
    }
    // The scores, R1 and the rating may be negative, unlike the counters above.
    const auto sco = check::integer(r["sco"], -1000000000, 1000000000);
    const auto scoL = check::integer(r["scol"], -1000000000, 1000000000);
    const auto r1 = check::integer(r["R1"], -1000000000, 1000000000);
    const auto rating = check::decimal(r["rating"], -1e9, 1e9);
    if (!sco || !scoL || !r1 || !rating || !check::word(r["R2"], 20))
        return bad();
    s.sco = *sco;
    s.scoL = *scoL;
    s.r1 = *r1;
    s.r2 = r["R2"];
    // Every field is parsed before authenticate, so a malformed write costs no hash and no check.
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    const qint64 id = std::get<Member>(auth).id;
    // The stored state is read once and serves twice: judgeStats judges against it, and writeStats
    // gets state.stored back with the new values.
    const StatsState state = repo_.readStatsState(id, r.game);
    // gameSeconds becomes milliseconds; the judgement says whether the write is too soon (429),
    // refused ("no"), or stored and whether it counts as rated.
    const scores::StatsJudgement j =
        scores::judgeStats(state, s, nowMs(), qint64(config_.gameSeconds) * 1000);
    if (j.tooSoon)
        return tooMany();
    if (j.step == scores::StatsStep::Refused)
        return no();
    // A false from the repository also answers "no".
    return repo_.writeStats(id, r.game, state.stored, s, j.rated) ? ok() : no();
}

Reply ClubService::placeOfRating(const Request& r) {
    // The range here, plus or minus 1e12, is wider than the plus or minus 1e9 accepted when a
    // rating is written.
    const auto rating = check::decimal(r["rating"], -1e12, 1e12);
    if (!check::gameIdentifier(r.game) || !rating)
        return bad();
    return number(repo_.placeOfRating(r.game, *rating));
}

Reply ClubService::topMembers(const Request& r) {
    // Only "kon" equal to "0" is accepted; the list is always the top 10.
    if (!check::gameIdentifier(r.game) || r["kon"] != u"0")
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
    // A malformed nickname reads nothing and answers "no" like an unknown one.
    const auto texts =
        check::nickname(r["nick"], false) ? repo_.readProfile(r["nick"]) : std::nullopt;
    if (!texts)
        return no();
    // The texts are joined by "~" inside a single "$...$".
    return text(u'$' + texts->join(u'~') + u'$');
}

Reply ClubService::writeProfile(const Request& r) {
    QStringList texts;
    for (int i = 0; i < ProfileTexts; ++i) {
        // A missing field reads as empty through value() and is then judged by profileText like
        // any other; text i is held to profileLimits[i].
        const QString t = r.fields.value(profileNames()[i]);
        if (!check::profileText(t, profileLimits[i]))
            return bad();
        texts << t;
    }
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return *refusal;
    // The repository's result is not tested: once authentication passed, the reply is "ok".
    repo_.writeProfile(std::get<Member>(auth).id, texts);
    return ok();
}

Reply ClubService::readBalance(const Request& r) {
    // Any well-formed member's balance can be read without a password; an unknown nickname answers
    // "no".
    const auto m = check::nickname(r["nick"], false) ? repo_.findMember(r["nick"]) : std::nullopt;
    return m ? number(m->balance) : no();
}

Reply ClubService::addToBalance(const Request&) {
    // Balances change only through the transfer request and the awards the
    // server grants itself; a bare addition is refused.
    return no();
}

Reply ClubService::transfer(const Request& r) {
    // Each refusal is sent as "no$code$", so an unknown recipient gives "no$2$".
    enum Code { Login = 1, UnknownRecipient = 2, NotEnough = 3, BadAmount = 4 };
    const auto refuse = [](int code) { return text(QStringLiteral("no$%1$").arg(code)); };
    // The amount must lie from 1 to maxTransfer; zero, a negative or a larger amount gives no
    // value and so code 4.
    const auto amount = check::integer(r["amount"], 1, config_.maxTransfer);
    // An older game sends no request identity; a newer one always does.
    const bool once = r.fields.contains(QStringLiteral("rid"));
    // Every field error reports code 4, a transfer to oneself included, before any hash is spent.
    if (!check::nickname(r["to"], false) || r["to"] == r["nick"] || !amount ||
        (once && !check::requestId(r["rid"])))
        return refuse(BadAmount);
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth)) {
        // A failed log-in reports code 1 but keeps the refusal's status, so a limit still shows as
        // 429.
        Reply out = refuse(Login);
        out.status = refusal->status;
        return out;
    }
    qint64 balance = 0;
    // The new balance arrives through the pointer; an absent rid is passed as empty, and a
    // Mismatch answers with the same code as a bad amount.
    switch (repo_.transfer(std::get<Member>(auth).id, r["to"], *amount, &balance, r["rid"])) {
    case TransferOutcome::Done:
        return text(QStringLiteral("ok$%1$").arg(balance));
    case TransferOutcome::UnknownRecipient:
        return refuse(UnknownRecipient);
    case TransferOutcome::NotEnough:
        return refuse(NotEnough);
    case TransferOutcome::Mismatch:
        return refuse(BadAmount);
    }
    // Reached only for a value outside the four outcomes; it is answered like a lack of money.
    return refuse(NotEnough);
}

// ---- Statistics page: tables ---------------------------------------------------------

namespace {
std::optional<int> gameKind(const QString& s) {
    // An integer from 1 to 100000 narrowed to int; each statistics request sends it under its own
    // field name.
    const auto v = check::integer(s, 1, 100000);
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}
} // namespace

Reply ClubService::publishTable(const Request& r) {
    GameTable t;
    const auto gid = gameKind(r["vid"]);
    const auto rating = check::decimal(r["rating"], 0, 100000);
    const auto port = check::integer(r["port"], 1, 65535);
    // R1, R2 and R3 are checked here but not copied onto the table.
    if (!gid || !rating || !port || !check::ipv4(r["ip"]) || !check::integer(r["R1"], -1e9, 1e9) ||
        !check::integer(r["R2"], -1e9, 1e9) || !check::word(r["R3"], 20))
        return bad();
    // A wrong key or an unknown account answers "$ no#", a malformed form 400.
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return dollarNo();
    t.gid = *gid;
    t.nick = r["nick"];
    t.rating = *rating;
    t.ip = r["ip"];
    t.port = int(*port);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Tables are stamped in seconds since the epoch; now 1000 with a 300 s lifetime passes 700 as
    // the cutoff.
    repo_.publishTable(t, now, now - config_.tableTtlSeconds);
    return dollarOk();
}

Reply ClubService::listTables(const Request& r) {
    const auto gid = gameKind(r["vid"]);
    if (!gid)
        return bad();
    const qint64 notBefore = QDateTime::currentSecsSinceEpoch() - config_.tableTtlSeconds;
    QStringList list;
    // At most 10 tables of this kind, no older than the same cutoff publishTable passes.
    for (const GameTable& t : repo_.listTables(*gid, notBefore, 10))
        list << QStringList{n(t.gid), t.nick, writeDecimal(t.rating), t.ip, n(t.port)}.join(u' ');
    return text(records(list));
}

Reply ClubService::removeTable(const Request& r) {
    // The "wid" field is checked for shape only: removal goes by nickname, whatever kind the table
    // has.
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
    // Rating and sessions from the form are checked for range only; both are replaced below.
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
    // Every account starts where a new player's file starts, whatever the form
    // says: a start above it would be a place in the top ten nobody played for.
    a.rating = StartRating;
    // Sessions also start at zero, so a new account has played none whatever the form sends.
    a.sessions = 0;
    a.r13 = *r13;
    a.r14 = *r14;
    // Only the key's digest is stored; tournamentKeyOk later compares a sent key with it through
    // keyMatches.
    a.keyHash = keyDigest(r["keyx"]);
    return repo_.registerAccount(a) ? dollarOk() : dollarNo();
}

Reply ClubService::readAccount(const Request& r) {
    if (!gameKind(r["pid"]))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return no();
    // Read a second time after the key check; an account gone in between answers "no".
    const auto a = repo_.findAccount(r["nick"]);
    if (!a)
        return no();
    // One record of seven space-joined fields.
    return text(records({QStringList{a->date1, writeDecimal(a->rating), n(a->sessions), a->date2,
                                     n(a->r13), n(a->r14), a->r15}
                             .join(u' ')}));
}

Reply ClubService::updateRating(const Request& r) {
    const auto rating = check::decimal(r["rating"], 0, 100000);
    const auto sessions = check::integer(r["sessions"], 0, 1000000000);
    if (!gameKind(r["qid"]) || !rating || !sessions || !check::word(r["date2"], 20))
        return bad();
    // The key's digest is part of the update: one statement, no read before it.
    if (!tournamentKeyWellFormed(r["nick"], r["keyx"]))
        return dollarNo();
    // The repository receives the digest, not the key, together with now and the game length in
    // milliseconds, and its true or false picks the reply.
    return repo_.updateRating(r["nick"], keyDigest(r["keyx"]), *rating, *sessions, r["date2"],
                              nowMs(), qint64(config_.gameSeconds) * 1000)
               ? dollarOk()
               : dollarNo();
}

Reply ClubService::readPlace(const Request& r) {
    if (!gameKind(r["tid"]))
        return bad();
    if (!tournamentKeyOk(r["nick"], r["keyx"]))
        return no();
    // Only after the key check, so the place of an account is answered only to the holder of its
    // key.
    return number(repo_.placeOfAccount(r["nick"]));
}

Reply ClubService::topAccounts(const Request& r) {
    if (!gameKind(r["sid"]))
        return bad();
    QStringList list;
    // The top 10 accounts, each with its place first.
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
    // An empty last like is sent as "#", so the space-split record keeps its number of fields;
    // after the counters come a fixed "0" and "#".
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
    // stat1 must be exactly "1"; stat2 is 0 or 1 and tells the repository whether the start is
    // unique.
    if (!gid || r["stat1"] != u"1" || !unique)
        return bad();
    // The rate is taken only after the fields passed, so a malformed report spends no allowance;
    // it applies only while launchReportSeconds is positive.
    if (config_.launchReportSeconds > 0 &&
        !launchReports_->take(r.remote, CountTable::Clock::now()))
        return tooMany();
    repo_.reportStart(*gid, *unique == 1);
    return dollarOk();
}

Reply ClubService::reportLike(const Request& r) {
    const auto gid = gameKind(r["gid"]);
    // stat1-like "stat3" must be "1", and the nickname in stat4 must be a well-formed tournament
    // nickname.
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
    // R1 to R12 are each an integer from 0 to 100; one missing or out of range refuses the whole
    // report before the rate is taken.
    for (int i = 0; i < 12; ++i) {
        const auto v = check::integer(r.fields.value(QStringLiteral("R%1").arg(i + 1)), 0, 100);
        if (!v)
            return bad();
        counters[i] = *v;
    }
    if (config_.gameReportSeconds > 0 && !gameReports_->take(r.remote, CountTable::Clock::now()))
        return tooMany();
    repo_.reportGame(*gid, counters);
    return dollarOk();
}

// ---- Record board page ------------------------------------------------------------------

namespace {
// Ten space-joined fields, the place first and the entry's id second.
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
    // At most 10 of the entries matching both the nickname and the city on this board.
    for (const BoardEntry& e : repo_.readOwnEntries(*board, r["nick"], r["city"], 10))
        list << entryRecord(e);
    return text(records(list));
}

Reply ClubService::countEntries(const Request& r) {
    // The board comes from the "rgid" field, not "gid".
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
    // On the club board the score is held to cycleGames either way, so with 50 a score of -51 is
    // refused; on the chat board R9 is checked as chat info instead of entry text.
    if (!board || !score || !check::nickname(e.nick, true) || !check::city(e.city) ||
        (*board == config_.clubBoard && std::abs(*score) > config_.cycleGames) ||
        !check::countryCode(e.country) || !check::sex(e.r07) || !check::entryText(e.r08, 10) ||
        !(board && *board == config_.chatBoard ? check::chatInfo(e.r09, 40)
                                               : check::entryText(e.r09, 40)) ||
        !check::entryText(e.r10, 80))
        return bad();
    e.board = *board;
    e.score = *score;
    // The board-write allowance is taken first and the chat rates only for the chat, so a refused
    // chat line has still spent a board write.
    if (!mayWriteEntry(r.remote) || (e.board == config_.chatBoard && !mayChat(r.remote)))
        return tooMany();
    Repository::AwardRule award;
    if (e.board == config_.clubBoard) {
        // A club game's entry: only the member himself, and the server grants
        // the award for its place.
        if (!r.fields.contains(QStringLiteral("pw")))
            return no();
        auto auth = authenticate(r);
        if (auto* refusal = std::get_if<Reply>(&auth))
            return *refusal;
        // The award names the member, the award for first place and for the top ten, the game
        // identifier and cycleGames.
        award = {std::get<Member>(auth).id, config_.awardFirst, config_.awardTopTen,
                 QLatin1String(clubrequests::GameIdentifier), config_.cycleGames};
    }
    // Only the chat is numbered, and it keeps chatKeep entries; every other board keeps boardKeep.
    const bool numbered = e.board == config_.chatBoard;
    const BoardEntry stored =
        repo_.addEntry(e, numbered, numbered ? config_.chatKeep : config_.boardKeep, award);
    // A place of zero or less from the repository answers "no".
    if (stored.place <= 0)
        return no();
    // A member's entry: the award granted in front of the place, which stays
    // the number after the last "$" for a game that reads only the place.
    if (award.memberId)
        return text(QStringLiteral("%1$%2$").arg(stored.award).arg(stored.place));
    // With an award the reply is "award$place$", for example "30$7$"; otherwise just "$place$".
    return number(stored.place);
}

// ---- Avatars and the path list -----------------------------------------------------------

Reply ClubService::uploadAvatar(const QString& nick, const QString& password,
                                const QByteArray& file, const QString& remoteAddress) {
    // Every failure answers "failed" with its status: 413 too large, 415 not a 200 by 250 JPEG,
    // 403 or the limit's status for the log-in, 500 for the file.
    const auto failed = [](int status) { return Reply{status, QStringLiteral("failed")}; };
    // The size test comes before any decoding, so an oversize upload is never parsed.
    if (file.size() > config_.avatarMaxBytes)
        return failed(413);
    const auto size = club::decodedJpegSize(file);
    if (!size || *size != QSize(200, 250))
        return failed(415);
    // A request built here from the upload's fields, so the same guard and counts apply as to the
    // form requests.
    Request r;
    r.fields.insert(QStringLiteral("nick"), nick);
    r.fields.insert(QStringLiteral("pw"), password);
    r.remote = remoteAddress;
    auto auth = authenticate(r);
    if (auto* refusal = std::get_if<Reply>(&auth))
        return failed(refusal->status == 200 ? 403 : refusal->status);
    QDir().mkpath(config_.avatarFolder);
    // Named after the member's id, not the nickname. QSaveFile writes to a temporary file and
    // replaces the earlier avatar only on commit, so a failed upload leaves the old one in place.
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
    // Found by the same id-based name uploadAvatar writes; a member without a file gives no path.
    const QString path = config_.avatarFolder + QStringLiteral("/%1.jpg").arg(m->id);
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

namespace {

// A Host header that names a host and perhaps a port: letters, digits, ".",
// "-", ":" and the brackets of an IPv6 address, nothing that could end or
// change an address.
bool plainHost(const QString& host) {
    // At most 255 characters; letters and digits must also be ASCII, since isLetterOrNumber alone
    // admits other scripts.
    if (host.isEmpty() || host.size() > 255)
        return false;
    return std::all_of(host.begin(), host.end(), [](QChar c) {
        return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u':' ||
               c == u'[' || c == u']';
    });
}

} // namespace

// The configured public address; without one, the address the caller used,
// else the listen address (an address of every interface stands for this
// machine).
QString ClubService::publicBase(const QString& host) const {
    if (!config_.publicUrl.isEmpty())
        return config_.publicUrl.endsWith(u'/') ? config_.publicUrl.chopped(1) : config_.publicUrl;
    // The scheme follows whether a TLS certificate is configured.
    const QString scheme =
        config_.tlsCertificate.isEmpty() ? QStringLiteral("http://") : QStringLiteral("https://");
    // A plain Host is used as given, with any port it carries.
    if (plainHost(host))
        return scheme + host;
    QString listen = config_.listenHost;
    if (listen == QLatin1String("0.0.0.0") || listen.isEmpty())
        listen = QStringLiteral("127.0.0.1");
    else if (listen == QLatin1String("::"))
        listen = QStringLiteral("::1");
    if (listen.contains(u':'))
        listen = u'[' + listen + u']';
    return scheme + listen + u':' + QString::number(config_.listenPort);
}

QByteArray ClubService::pathList(const QString& host) const {
    const QString base = publicBase(host);
    // Each path is appended to the base and enciphered with the keyword given for it, then read
    // back as Latin-1.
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
    // The pause lines appear only while their flag is set, with no value.
    if (config_.topTenPause)
        out += QStringLiteral("WTGamesPause#\n");
    if (config_.chatPause)
        out += QStringLiteral("CTGamesPause#\n");
    out += QStringLiteral("DownLoad_Link_Talvern=") + config_.apkLink + QStringLiteral("#\n");
    out += QStringLiteral("Google_Play_Link_Talvern=") + config_.storeLink + QStringLiteral("#\n");
    // "#" ends each line's value, so it is replaced by a space in the configured news texts before
    // they are placed.
    const auto clean = [](QString s) { return s.replace(u'#', u' '); };
    // The news line carries Y or N for showing, the three cleaned texts and a fixed "0".
    out += QStringLiteral("NewsTalvern3.8=%1#%2#%3#%4#0#\n")
               .arg(config_.newsShow ? u"Y" : u"N", clean(config_.newsText),
                    clean(config_.newsLine2), clean(config_.newsLink));
    return out.toUtf8();
}

} // namespace talvern::club
