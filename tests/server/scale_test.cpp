// Ranks and counts kept beside the rows, on SQLite and PostgreSQL: the places
// the club answers are those of counting the rows (random ratings, ties,
// members without games, updates that move a member past others), with one
// repository, with two server processes on one database, and after the
// migration of a club made by the previous schema. And the plan of every
// statement the server runs, on a seeded club: none reads a whole table that
// grows with the club.
#include "club_scale_seed.h"
#include "clubprocess.h"
#include "sqlrepository.h"

#include "core/clubmember.h"
#include "core/ratedplay.h"
#include "core/wire.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <thread>

using namespace talvern;
using namespace talvern::wire;
using clubrequests::Request;
using talvern::testing::ClubProcess;
using talvern::testing::Db;

namespace {

const QString FastHashes =
    QStringLiteral("[security]\nhash_strength=minimum\n[members]\nper_address=1000000\n"
                   "[boards]\nwrites_per_address=1000000\n"
                   // A game's writes follow one another at once (see sampleValues).
                   "[limits]\ngame_seconds=0\ngame_report_seconds=0\nlaunch_report_seconds=0\n");

club::DatabaseAddress addressOf(const QString& url) {
    QString error;
    return club::DatabaseAddress::parse(url, &error).value();
}

double memberRating(qint64 sco, qint64 kon) {
    return double(sco) / double(kon) + double(kon) / 1000.0;
}

class Scale : public ::testing::TestWithParam<Db> {
protected:
    void SetUp() override {
        QString why;
        if (GetParam() == Db::Postgres && ClubProcess::postgresAdminUrl(&why).isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
};

// The counting form of every place and count, read beside the server.
struct Counting {
    ClubProcess& club;
    qint64 placeOfRating(double rating) {
        return 1 + club.query("SELECT COUNT(*) FROM member_stats WHERE game = 'lotav' AND"
                              " kon > 0 AND rating > ?",
                              {rating})
                       .toLongLong();
    }
    qint64 placeOfAccount(const QString& nick) {
        return 1 + club.query("SELECT COUNT(*) FROM tour_accounts WHERE rating >"
                              " (SELECT rating FROM tour_accounts WHERE nick = ?)",
                              {nick})
                       .toLongLong();
    }
    qint64 placeOfMember(const QString& nick) {
        return placeOfRating(club.query("SELECT s.rating FROM member_stats s JOIN members m"
                                        " ON m.id = s.member_id WHERE m.nick = ?",
                                        {nick})
                                 .toDouble());
    }
    qint64 rows(const char* table) {
        return club.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toLongLong();
    }
};

// Ratings to ask for beside the stored ones: on, just around, between and
// far beyond them.
QList<double> probes(const QList<double>& stored) {
    QList<double> out{0.0,
                      -0.0,
                      -1e9,
                      1e9,
                      std::numeric_limits<double>::lowest(),
                      std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::denorm_min()};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const double r = stored[i];
        out << r;
        if (i % 3 == 0)
            out << std::nextafter(r, -1e300) << std::nextafter(r, 1e300) << r + 0.25;
    }
    return out;
}

// A club's members and tournament accounts as the test wrote them.
struct Model {
    std::map<qint64, std::pair<qint64, qint64>> stats;     // member id: games, score
    std::map<QString, std::pair<double, qint64>> accounts; // rating, games
    QList<double> memberRatings() const {
        QList<double> out;
        for (const auto& [id, s] : stats)
            if (s.first > 0)
                out << memberRating(s.second, s.first);
        return out;
    }
};

// Few games and small scores: many members share a rating.
club::GameStats randomStats(QRandomGenerator& random) {
    club::GameStats s;
    s.kon = random.bounded(5) == 0 ? 0 : random.bounded(1, 6);
    s.sco = s.kon == 0 ? 0 : random.bounded(-2 * s.kon, 3 * s.kon + 1);
    return s;
}

void expectPlacesAsCounted(club::SqlRepository& repo, Counting& count, const Model& model) {
    for (double r : probes(model.memberRatings()))
        ASSERT_EQ(repo.placeOfRating("lotav", r), count.placeOfRating(r)) << "rating " << r;
    for (const auto& [nick, a] : model.accounts)
        ASSERT_EQ(repo.placeOfAccount(nick), count.placeOfAccount(nick)) << nick.toStdString();
    for (const club::TopMember& t : repo.topMembers("lotav", 10))
        EXPECT_EQ(t.place, count.placeOfMember(t.nick)) << t.nick.toStdString();
    for (const club::TourAccount& a : repo.topAccounts(10))
        EXPECT_EQ(a.place, count.placeOfAccount(a.nick)) << a.nick.toStdString();
    EXPECT_EQ(repo.countMembers(), count.rows("members"));
    EXPECT_EQ(repo.countAccounts(), count.rows("tour_accounts"));
}

TEST_P(Scale, PlacesAndCountsAreThoseOfCountingTheRows) {
    ClubProcess club(GetParam());
    club::SqlRepository repo(addressOf(club.database()), club::OpenMode::Create);
    Counting count{club};
    QRandomGenerator random(26);
    Model model;
    for (int i = 0; i < 150; ++i) {
        club::Member m;
        m.nick = QStringLiteral("P%1").arg(i);
        m.pwHash = "x";
        m.city = m.country1 = m.country2 = m.sex = m.email = m.dater = "x";
        m.r01 = m.r02 = m.r03 = "x";
        ASSERT_TRUE(repo.createMember(m));
        const qint64 id = repo.findMember(m.nick)->id;
        if (i % 7 == 0) // some members never play
            continue;
        const club::GameStats s = randomStats(random);
        repo.writeStats(id, "lotav", repo.readStats(id, "lotav"), s, {});
        model.stats[id] = {s.kon, s.sco};
    }
    club::Member taken = *repo.findMember("P1");
    EXPECT_FALSE(repo.createMember(taken)); // not counted twice
    for (int i = 0; i < 120; ++i) {
        club::TourAccount a;
        a.nick = QStringLiteral("A%1").arg(i);
        a.keyHash = "k";
        a.country = a.city = a.sex = a.email = a.date1 = a.date2 = "x";
        a.rating = 990 + 0.5 * random.bounded(40); // ties
        ASSERT_TRUE(repo.registerAccount(a));
        model.accounts[a.nick] = {a.rating, 0};
    }
    expectPlacesAsCounted(repo, count, model);

    // Members move past others, up and down, and some lose their games.
    for (int i = 0; i < 150; ++i) {
        auto it = std::next(model.stats.begin(), random.bounded(int(model.stats.size())));
        const club::GameStats s = randomStats(random);
        repo.writeStats(it->first, "lotav", repo.readStats(it->first, "lotav"), s, {});
        it->second = {s.kon, s.sco};
        auto a = std::next(model.accounts.begin(), random.bounded(int(model.accounts.size())));
        const double rating = a->second.first + random.bounded(-25, 26);
        if (repo.updateRating(a->first, "k", rating, a->second.second + 1, "16.12.2025", 0, 0))
            a->second = {rating, a->second.second + 1};
    }
    // A refused update (two games at once) moves nothing.
    const auto& [nick, kept] = *model.accounts.begin();
    EXPECT_FALSE(repo.updateRating(nick, "k", kept.first + 1, kept.second + 2, "16.12.2025", 0, 0));
    expectPlacesAsCounted(repo, count, model);
}

// Two server processes on one PostgreSQL take turns at the same counts: the
// ratings of accounts and members written through both at once still give
// the places of counting the rows.
TEST_P(Scale, TwoProcessesKeepOnePlaceOrder) {
    if (GetParam() != Db::Postgres)
        GTEST_SKIP() << "one process serves an SQLite club";
    const QString config = FastHashes;
    ClubProcess first(Db::Postgres, config), second(Db::Postgres, config);
    ASSERT_TRUE(first.start()) << first.log().toStdString();
    second.useDatabaseOf(first);
    ASSERT_TRUE(second.start()) << second.log().toStdString();
    ClubProcess* both[] = {&first, &second};
    const QString key = "Abcdefghij0123456789Abcdefghij";
    constexpr int Players = 12;
    for (int i = 0; i < Players; ++i) {
        const QString nick = QStringLiteral("Two%1").arg(i);
        ASSERT_TRUE(hasMarker(both[i % 2]
                                  ->send(Request::RegisterAccount,
                                         {"25", nick, "1-030", "Oslo", "M", "m@m.no", key,
                                          "15.12.2025", "1000", "0", "15.12.2025", "0", "0", "#"})
                                  .text,
                              "ok"));
        ASSERT_TRUE(hasMarker(both[1 - i % 2]
                                  ->send(Request::CreateMember,
                                         {nick, "secret1", "Oslo", "Norway", "1-030", "M", "m@m.no",
                                          "15.12.2025", "x", "x", "x", "0", "0", "0"})
                                  .text,
                              "ok"));
    }
    // Each process plays every player in turn: the same rows from both sides.
    const auto play = [&](int side) {
        QRandomGenerator random(side);
        for (int round = 1; round <= 6; ++round)
            for (int i = 0; i < Players; ++i) {
                const QString nick = QStringLiteral("Two%1").arg(i);
                // Each round one more game: its loss charged (or, from the
                // other side with the same count, its result).
                const QString rating = QString::number(1000 - 5 * round - random.bounded(0, 3));
                both[side]->send(Request::UpdateRating,
                                 {"25", nick, key, rating, QString::number(round), "16.12.2025"});
                // The loss written as a rated game begins, from the statistics read.
                const auto read = member::readStatisticsReply(
                    both[side]->send(Request::ReadStats, {nick, "secret1"}).text);
                if (!read)
                    continue;
                const TFynGame g = rated::preRecordedLoss(*read);
                QStringList stats{nick, "secret1", writeDecimal(g.Rating)};
                for (qint64 v : {g.Best, g.Kon, g.Win, g.Won, g.Nih, g.Sco, g.KonL, g.WinL, g.WonL,
                                 g.NihL, g.ScoL, g.R1})
                    stats << QString::number(v);
                stats << g.R2;
                both[side]->send(Request::WriteStats, stats);
            }
    };
    std::thread other(play, 1);
    play(0);
    other.join();
    Counting count{first};
    // The writes went in (or the places below would say nothing).
    EXPECT_GT(first.query("SELECT COUNT(*) FROM member_stats WHERE kon > 1").toLongLong(), 0);
    EXPECT_GT(first.query("SELECT MAX(sessions) FROM tour_accounts").toLongLong(), 1);
    for (int i = 0; i < Players; ++i) {
        const QString nick = QStringLiteral("Two%1").arg(i);
        const QString r = first
                              .query("SELECT rating FROM member_stats WHERE member_id ="
                                     " (SELECT id FROM members WHERE nick = ?)",
                                     {nick})
                              .toString();
        EXPECT_EQ(numberAfterLastDollar(second.send(Request::PlaceOfRating, {r}).text),
                  count.placeOfRating(r.toDouble()))
            << nick.toStdString();
        EXPECT_EQ(numberAfterLastDollar(first.send(Request::ReadPlace, {"25", nick, key}).text),
                  count.placeOfAccount(nick))
            << nick.toStdString();
    }
    EXPECT_EQ(numberAfterLastDollar(second.send(Request::CountMembers, {}).text),
              count.rows("members"));
    EXPECT_EQ(numberAfterLastDollar(first.send(Request::CountAccounts, {"25"}).text),
              count.rows("tour_accounts"));
}

// ---- A seeded club ------------------------------------------------------------

// A seeded club made by the previous schema and migrated when seeded; then
// the server is started on it.
constexpr qint64 SeededMembers = 3000;

std::unique_ptr<ClubProcess> seededClub(Db db, const QString& statementLog = {}) {
    auto club = std::make_unique<ClubProcess>(db, FastHashes);
    clubscale::seedClub(addressOf(club->database()), SeededMembers);
    if (!statementLog.isEmpty())
        qputenv("TALVERN_CLUB_STATEMENT_LOG", QFile::encodeName(statementLog));
    const bool started = club->start();
    qunsetenv("TALVERN_CLUB_STATEMENT_LOG");
    if (!started)
        ADD_FAILURE() << club->log().toStdString();
    return club;
}

TEST_P(Scale, AClubOfThePreviousSchemaMigratesWithTheSameAnswers) {
    auto club = seededClub(GetParam());
    Counting count{*club};
    EXPECT_EQ(club->query("SELECT version FROM schema_version").toInt(),
              club::SqlRepository::SchemaVersion);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountMembers, {}).text), SeededMembers);
    EXPECT_EQ(numberAfterLastDollar(club->send(Request::CountAccounts, {"25"}).text),
              SeededMembers);
    for (const char* rating : {"-2.5", "0", "0.001", "1.25", "2.201", "3.5", "6.4", "100"})
        EXPECT_EQ(numberAfterLastDollar(club->send(Request::PlaceOfRating, {rating}).text),
                  count.placeOfRating(QString(rating).toDouble()))
            << rating;
    for (qint64 i : {1, 2, 77, 1500, 2999}) {
        const QString nick = clubscale::accountNick(i);
        EXPECT_EQ(numberAfterLastDollar(
                      club->send(Request::ReadPlace, {"25", nick, clubscale::SeedKey}).text),
                  count.placeOfAccount(nick))
            << nick.toStdString();
    }
    const auto top = dollarRecords(club->send(Request::TopMembers, {}).text);
    ASSERT_EQ(top.size(), 10);
    for (const QString& record : top) {
        const QStringList f = record.split(u' ', Qt::SkipEmptyParts); // place nick ...
        ASSERT_GE(f.size(), 2) << record.toStdString();
        EXPECT_EQ(f[0].toLongLong(), count.placeOfMember(f[1])) << record.toStdString();
    }
    const auto accounts = dollarRecords(club->send(Request::TopAccounts, {"25"}).text);
    ASSERT_EQ(accounts.size(), 10);
    for (const QString& record : accounts) {
        const QStringList f = record.split(u' ', Qt::SkipEmptyParts); // place nick ...
        ASSERT_GE(f.size(), 2) << record.toStdString();
        EXPECT_EQ(f[0].toLongLong(), count.placeOfAccount(f[1])) << record.toStdString();
    }
}

// ---- The plan of every statement ---------------------------------------------------

// Tables that grow with the club (the others hold a row per game kind, board,
// counter shard or schema).
const QStringList Growing = {"members",         "member_stats", "profiles",    "transfers",
                             "tour_accounts",   "entries",      "rank_counts", "limit_counts",
                             "login_addresses", "open_tables"};

// The names a statement gives to the growing tables: their own and aliases.
QStringList growingNames(const QString& sql) {
    QStringList names = Growing;
    static const QRegularExpression alias(
        QStringLiteral("(?:FROM|JOIN|UPDATE|INTO)\\s+(\\w+)\\s+(?:AS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = alias.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (Growing.contains(m.captured(1)))
            names << m.captured(2);
    }
    return names;
}

// The lines of a plan that read a whole growing table: SQLite's "SCAN t",
// PostgreSQL's "Seq Scan on t" or an index or bitmap scan on t with no
// index condition under it. An ordered walk along an index that stops at a
// LIMIT (a top ten) is bounded and allowed.
QStringList fullScans(const QString& sql, const QStringList& plan) {
    const QStringList names = growingNames(sql);
    const bool topN = sql.contains("ORDER BY") && sql.contains("LIMIT");
    static const QRegularExpression sqliteScan(QStringLiteral("^\\s*SCAN (\\w+)( USING)?"));
    static const QRegularExpression pgScan(
        QStringLiteral("^(\\s*(?:->\\s*)?)(Seq Scan|Index Scan|Index Only Scan|Bitmap Heap Scan)"
                       "(?: Backward)?(?: using \\w+)? on (\\w+)"));
    const auto indent = [](const QString& line) {
        qsizetype n = 0;
        while (n < line.size() && line[n] == u' ')
            ++n;
        return n;
    };
    QStringList out;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (const auto m = sqliteScan.match(plan[i]); m.hasMatch()) {
            if (names.contains(m.captured(1)) && !(topN && !m.captured(2).isEmpty()))
                out << plan[i];
            continue;
        }
        const auto m = pgScan.match(plan[i]);
        if (!m.hasMatch() || !names.contains(m.captured(3)))
            continue;
        // The node's own lines and those of the nodes under it.
        bool condition = false;
        for (qsizetype j = i + 1; j < plan.size() && indent(plan[j]) > indent(plan[i]); ++j)
            condition = condition || plan[j].contains("Index Cond");
        if (m.captured(2) == "Seq Scan" || (!condition && !topN))
            out << plan[i];
    }
    return out;
}

// The plan of one statement as the server prepares it, with nothing bound
// (PostgreSQL: its generic plan, and sequential scans only where no index
// serves).
QStringList planOf(QSqlDatabase& db, bool postgres, const QString& sql) {
    QStringList plan;
    const qsizetype params = sql.count(u'?');
    QSqlQuery q(db);
    if (!postgres) {
        if (!q.prepare("EXPLAIN QUERY PLAN " + sql))
            return {"cannot explain: " + q.lastError().text()};
        for (qsizetype i = 0; i < params; ++i)
            q.addBindValue(QVariant());
        if (!q.exec())
            return {"cannot explain: " + q.lastError().text()};
        while (q.next())
            plan << q.value(3).toString();
        return plan;
    }
    QString numbered;
    int n = 0;
    for (QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
    QStringList nulls;
    for (qsizetype i = 0; i < params; ++i)
        nulls << "NULL";
    QSqlQuery(db).exec("DEALLOCATE ALL");
    if (!q.exec("PREPARE plan_check AS " + numbered))
        return {"cannot explain: " + q.lastError().text()};
    if (!q.exec(params ? "EXPLAIN EXECUTE plan_check(" + nulls.join(", ") + ")"
                       : QStringLiteral("EXPLAIN EXECUTE plan_check")))
        return {"cannot explain: " + q.lastError().text()};
    while (q.next())
        plan << q.value(0).toString();
    return plan;
}

QSqlDatabase openBeside(const ClubProcess& club, const QString& name) {
    const club::DatabaseAddress a = addressOf(club.database());
    const bool sqlite = a.backend == club::Backend::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", name);
    db.setDatabaseName(sqlite ? a.sqlitePath : a.name);
    if (!sqlite) {
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setUserName(a.user);
    }
    db.open();
    if (!sqlite) {
        QSqlQuery(db).exec("SET enable_seqscan = off");
        QSqlQuery(db).exec("SET plan_cache_mode = force_generic_plan");
    }
    return db;
}

TEST_P(Scale, NoStatementOfAnyRequestReadsAWholeGrowingTable) {
    const QTemporaryDir dir;
    const QString log = dir.path() + "/statements.sql";
    auto club = seededClub(GetParam(), log);
    const clubscale::Ask ask = [&](Request r, const QStringList& values) {
        return club->send(r, values).text;
    };
    for (const auto& e : clubrequests::catalog())
        for (int j = 0; j < 3; ++j) {
            const auto reply =
                club->send(e.id, clubscale::sampleValues(e.id, SeededMembers, j, ask));
            EXPECT_EQ(reply.status, 200) << e.name << ": " << reply.text.toStdString();
        }
    EXPECT_EQ(club->get("/health").status, 200);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList statements = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    statements.removeDuplicates();
    ASSERT_GT(statements.size(), 30);
    const bool postgres = GetParam() == Db::Postgres;
    {
        QSqlDatabase db = openBeside(*club, "plan-check");
        ASSERT_TRUE(db.isOpen());
        // The check finds a whole-table count, as the member count once was.
        for (const char* counting :
             {"SELECT COUNT(*) FROM members", "SELECT COALESCE(SUM(balance), 0) FROM members"})
            EXPECT_FALSE(fullScans(counting, planOf(db, postgres, counting)).isEmpty())
                << counting << "\n"
                << planOf(db, postgres, counting).join('\n').toStdString();
        for (const QString& sql : statements) {
            const QStringList plan = planOf(db, postgres, sql);
            // (SQLite gives no plan for a plain INSERT: nothing is read.)
            EXPECT_FALSE((postgres && plan.isEmpty()) ||
                         (!plan.isEmpty() && plan.first().startsWith("cannot explain")))
                << sql.toStdString() << "\n"
                << plan.join('\n').toStdString();
            EXPECT_EQ(fullScans(sql, plan), QStringList()) << sql.toStdString() << "\n"
                                                           << plan.join('\n').toStdString();
        }
    }
    QSqlDatabase::removeDatabase("plan-check");
}

INSTANTIATE_TEST_SUITE_P(Databases, Scale, ::testing::Values(Db::Sqlite, Db::Postgres));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
