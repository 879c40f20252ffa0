#include "club_scale_seed.h"

#include "security.h"

#include "core/clubmember.h"
#include "core/ratedplay.h"
#include "core/records.h"

#include <map>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace talvern::clubscale {

using club::Backend;
using club::DatabaseAddress;
using club::StorageError;

QString memberNick(qint64 i) {
    return QStringLiteral("M%1").arg(i);
}
QString accountNick(qint64 i) {
    return QStringLiteral("T%1").arg(i);
}

namespace {

// A number from 0 to 1,000,002 that follows from the row number i alone
// (the same in both databases: 64-bit integer arithmetic only).
QString mix(int salt) {
    return QStringLiteral("((s.i * 2654435761 + %1) % 1000003)").arg(salt);
}

class Bulk {
public:
    explicit Bulk(const DatabaseAddress& a)
        : name_(QUuid::createUuid().toString()), postgres_(a.backend == Backend::Postgres) {
        db_ = QSqlDatabase::addDatabase(postgres_ ? "QPSQL" : "QSQLITE", name_);
        if (postgres_) {
            db_.setHostName(a.host);
            db_.setPort(a.port);
            db_.setUserName(a.user);
            db_.setPassword(a.password);
            db_.setDatabaseName(a.name);
            db_.setConnectOptions(a.options);
        } else {
            db_.setDatabaseName(a.sqlitePath);
        }
        if (!db_.open())
            throw StorageError("seeding: " + db_.lastError().text().toStdString());
    }
    ~Bulk() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }

    bool postgres() const { return postgres_; }

    // The numbers 1 to n as rows of one column `i`, under the name s.
    QString series(qint64 n) const {
        return postgres_ ? QStringLiteral("generate_series(1, %1) AS s(i)").arg(n)
                         : QStringLiteral("(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT"
                                          " i + 1 FROM r WHERE i < %1) SELECT i FROM r) AS s")
                               .arg(n);
    }

    void plain(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql))
            throw StorageError("seeding: " + q.lastError().text().toStdString());
    }
    void begin() {
        if (!db_.transaction())
            throw StorageError("seeding: " + db_.lastError().text().toStdString());
    }
    void commit() {
        if (!db_.commit())
            throw StorageError("seeding: " + db_.lastError().text().toStdString());
    }

    void run(const QString& sql, const QVariantList& binds = {}) {
        QSqlQuery q(db_);
        if (!q.prepare(sql))
            throw StorageError("seeding: " + q.lastError().text().toStdString());
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec())
            throw StorageError("seeding: " + q.lastError().text().toStdString() + " in " +
                               sql.left(80).toStdString());
    }

private:
    QString name_;
    bool postgres_;
    QSqlDatabase db_;
};

// Text concatenation that both databases read the same way.
QString text(const char* prefix) {
    return QStringLiteral("'%1' || CAST(s.i AS TEXT)").arg(QLatin1String(prefix));
}

void seedMembers(Bulk& b, qint64 n) {
    const QString pwHash =
        club::PasswordHasher(club::HashStrength::Minimum, 1, 1).hash(SeedPassword);
    b.run("INSERT INTO members (nick, pw_hash, city, country1, country2, sex, email, dater, r01,"
          " r02, r03, balance, r05, r06) SELECT " +
              text("M") +
              ", ?, 'Oslo', 'Norway', '1-030', 'M', 'member@club.no', '15.12.2025', 'xxx', 'xxx',"
              " 'xxx', 1000, 0, 0 FROM " +
              b.series(n),
          {pwHash});
    // Games 0 (one member in ten: not ranked) to 400; a score per game of -2
    // to 6 on average, so that many members share a rating and many do not.
    const QString kon =
        QStringLiteral("(CASE WHEN %1 % 10 = 0 THEN 0 ELSE 1 + %2 % 400 END)").arg(mix(1), mix(2));
    const QString sco = QStringLiteral("(k.h % (8 * k.kon + 1) - 2 * k.kon)");
    const QString dbl = QStringLiteral("CAST(%1 AS DOUBLE PRECISION)");
    const QString rating = QStringLiteral("(CASE WHEN k.kon > 0 THEN %1 / %2 + %2 / %3 ELSE 0 END)")
                               .arg(dbl.arg(sco), dbl.arg("k.kon"), dbl.arg(1000));
    b.run("INSERT INTO member_stats (member_id, game, rating, best, kon, win, won, nih, sco,"
          " konl, winl, wonl, nihl, scol, r1, r2) SELECT k.i, 'lotav', " +
          rating + ", k.kon % 50, k.kon, k.kon / 2, k.kon / 3, k.kon / 6, " + sco +
          ", k.kon % 10, 0, 0, 0, 0, 0, '#' FROM (SELECT s.i AS i, " + mix(3) + " AS h, " + kon +
          " AS kon FROM " + b.series(n) + ") AS k");
    b.run("INSERT INTO profiles (member_id, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12,"
          " t13, t14) SELECT s.i, " +
          text("Name") +
          ", 'Surname', 'About_me', '555', 'member@club.no', 'club.no', 's', 'o', 'v', 't', 'f',"
          " 'tw', 'i', 'y' FROM " +
          b.series(n));
}

void seedAccounts(Bulk& b, qint64 n) {
    // Ratings 700 to 2299.9 in tenths: ties among many accounts.
    b.run("INSERT INTO tour_accounts (nick, key_hash, country, city, sex, email, date1, rating,"
          " sessions, date2, r13, r14, r15) SELECT " +
              text("T") + ", ?, '1-030', 'Oslo', 'M', 'member@club.no', '15.12.2025', 700 + " +
              mix(4) + " % 16000 / 10.0, " + mix(5) + " % 300, '15.12.2025', 0, 0, '#' FROM " +
              b.series(n),
          {club::keyDigest(SeedKey)});
}

void seedBoards(Bulk& b, int keep) {
    for (int board : ScoreBoards)
        b.run("INSERT INTO entries (board, score, nick, country, city, r07, r08, r09, r10) SELECT"
              " ?, " +
                  mix(6) + " % 5000, " + text("M") +
                  ", '1-030', 'Oslo', 'M', '4.0', '12_00_00', '#' FROM " + b.series(keep),
              {board});
    b.run("INSERT INTO entries (board, score, nick, country, city, r07, r08, r09, r10) SELECT ?,"
          " s.i, " +
              text("M") + ", '1-030', 'Oslo', 'M', '4.0', '12_00_00', 'Hello' FROM " +
              b.series(keep),
          {ChatBoard});
    b.run("INSERT INTO board_numbers (board, last) VALUES (?, ?)", {ChatBoard, keep});
}

void seedRest(Bulk& b, qint64 n) {
    b.run("INSERT INTO world_stats (gid, shard, starts, uniq, likes) VALUES (?, 0, ?, ?, ?)",
          {TableKind, n * 10, n, n / 10});
    b.run("INSERT INTO world_likes (gid, last_like) VALUES (?, 'M1')", {TableKind});
    // Open tables of the last minutes, one per hundred accounts up to 1000.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    b.run("INSERT INTO open_tables (nick, gid, rating, ip, port, opened_at) SELECT " + text("T") +
              ", ?, 1500, '10.0.0.1', 4000, ? - s.i % 600 FROM " +
              b.series(std::min<qint64>(1000, std::max<qint64>(1, n / 100))),
          {TableKind, now});
}

} // namespace

SeedTimes seedClub(const DatabaseAddress& address, qint64 members, int keep) {
    SeedTimes times;
    QElapsedTimer clock;
    clock.start();
    // The club as the previous schema made it, rows and all; the server's
    // migration then builds everything kept beside the rows.
    club::SqlRepository(address, club::OpenMode::Create, 2, 2);
    {
        Bulk b(address);
        if (!b.postgres()) {
            b.plain("PRAGMA journal_mode=WAL");
            b.plain("PRAGMA synchronous=OFF");
            b.plain("PRAGMA cache_size=-262144"); // 256 MiB: the indexes stay in memory
        }
        b.begin();
        seedMembers(b, members);
        seedAccounts(b, members);
        seedBoards(b, keep);
        seedRest(b, members);
        b.commit();
        b.plain(b.postgres() ? "ANALYZE" : "PRAGMA wal_checkpoint(TRUNCATE)");
    }
    times.rows = clock.restart() / 1000.0;
    club::SqlRepository(address, club::OpenMode::Existing, 2);
    times.migrate = clock.restart() / 1000.0;
    {
        Bulk b(address);
        if (b.postgres()) {
            b.plain("VACUUM ANALYZE");
            b.plain("CHECKPOINT");
        } else {
            b.plain("PRAGMA wal_checkpoint(TRUNCATE)");
        }
    }
    times.settle = clock.elapsed() / 1000.0;
    return times;
}

} // namespace talvern::clubscale

namespace talvern::clubscale {

namespace {

using R = clubrequests::Request;

// The j-th member of a kind: spread over the whole club.
qint64 pick(qint64 members, int j, int kind) {
    return 1 + (qint64(j) * 7919 + qint64(kind) * 104729) % members;
}

// The fields of a "$a b c$" or "$a b c*" reply.
QStringList fields(const QString& reply) {
    QString body = reply.trimmed();
    const qsizetype from = body.indexOf(u'$');
    body = body.mid(from + 1);
    while (!body.isEmpty() && (body.endsWith(u'$') || body.endsWith(u'*')))
        body.chop(1);
    return body.split(u' ');
}

// A rated game as the game writes it: an even j begins the member's game
// (its loss written in advance), the next odd j ends that game with a win
// from the counters before it. The club runs with no least game length.
QStringList writeStats(const QString& nick, qint64 members, int j, const Ask& ask) {
    // The game begun, by club (its size) and nickname.
    static std::map<std::pair<qint64, QString>, TFynGame> before;
    const auto key = std::make_pair(members, nick);
    if (j % 2 == 1) {
        const auto began = before.find(key);
        if (began == before.end())
            return {};
        TPlayerRecord slot = rated::clubSlotRecord(began->second, QString());
        applyTournamentResult(slot, TournamentResult::Won);
        const TFynGame after = rated::statisticsAfterGame(began->second, slot);
        before.erase(began);
        return QStringList{nick, SeedPassword} + member::statisticsValues(after);
    }
    const auto stored = member::readStatisticsReply(ask(R::ReadStats, {nick, SeedPassword}));
    if (!stored)
        return {};
    before[key] = *stored;
    return QStringList{nick, SeedPassword} +
           member::statisticsValues(rated::preRecordedLoss(*stored));
}

// A tournament game as the game reports it: an even j begins the account's
// game (one more session, a loss of 5 written in advance), the next odd j
// ends it with a win of 5.5 over the rating before it.
QStringList updateRating(const QString& nick, qint64 members, int j, const Ask& ask) {
    // The rating before the game, by club (its size) and nickname.
    static std::map<std::pair<qint64, QString>, double> before;
    const auto key = std::make_pair(members, nick);
    QString rating, sessions;
    if (j % 2 == 1) {
        const auto began = before.find(key);
        const QStringList a = fields(ask(R::ReadAccount, {"25", nick, SeedKey}));
        if (began == before.end() || a.size() < 3)
            return {};
        rating = QString::number(began->second + 5.5, 'f', 1);
        sessions = a[2];
        before.erase(began);
    } else {
        // date1 rating sessions date2 R13 R14 R15
        const QStringList a = fields(ask(R::ReadAccount, {"25", nick, SeedKey}));
        if (a.size() < 3)
            return {};
        before[key] = a[1].toDouble();
        rating = QString::number(a[1].toDouble() - 5, 'f', 1);
        sessions = QString::number(a[2].toLongLong() + 1);
    }
    return {"25", nick, SeedKey, rating, sessions, "16.12.2025"};
}

} // namespace

QStringList sampleValues(R kind, qint64 members, int j, const Ask& ask) {
    const int k = int(kind);
    const QString m = memberNick(pick(members, j, k));
    const QString other = memberNick(pick(members, j, k + 1000));
    const QString t = accountNick(pick(members, j, k));
    const QString fresh = QStringLiteral("N%1x%2").arg(k).arg(j);
    const QString score = QString::number(j * 37 % 5000);
    const QString rating = QString::number(-2 + (j * 0.173 - int(j * 0.173 / 9) * 9), 'f', 3);
    switch (kind) {
    case R::CreateMember:
        return {fresh,        SeedPassword, "Oslo", "Norway", "1-030", "M", "n@club.no",
                "16.12.2025", "xxx",        "xxx",  "xxx",    "0",     "0", "0"};
    case R::ReadMember:
    case R::ReadStats:
        return {m, SeedPassword};
    case R::CountMembers:
    case R::TopMembers:
        return {};
    case R::WriteStats:
        return writeStats(memberNick(pick(members, j - j % 2, k)), members, j, ask);
    case R::PlaceOfRating:
        return {rating};
    case R::ReadProfile:
    case R::ReadBalance:
        return {m};
    case R::WriteProfile:
        return QStringList{m, SeedPassword} + QString("Name Surname About 555 n@club.no club.no s"
                                                      " o v t f tw i y")
                                                  .split(u' ');
    case R::AddToBalance:
        return {m, "5"};
    case R::AddToBalanceWithPassword:
        return {m, SeedPassword, "5"};
    case R::Transfer:
        return {m, SeedPassword, other, "1"};
    case R::TransferOnce: // a new identity each time: every one moves
        return {m, SeedPassword, other, "1",
                QStringLiteral("%1").arg(quint64(j) * 2654435761u + 1, 32, 16, QChar(u'0'))};
    case R::PublishTable:
        return {"25", t, "1500", "10.0.0.2", "4000", SeedKey, "0", "0", "0"};
    case R::ListTables:
    case R::TopAccounts:
    case R::CountAccounts:
    case R::ReadWorld:
    case R::ReadBoard:
    case R::CountEntries:
        return {"25"};
    case R::RemoveTable:
        return {"25", accountNick(1 + j % std::min<qint64>(members, 1000)), SeedKey};
    case R::RegisterAccount:
        return {"25",         fresh,  "1-030", "Oslo",       "M", "n@club.no", SeedKey,
                "16.12.2025", "1000", "0",     "16.12.2025", "0", "0",         "#"};
    case R::ReadAccount:
    case R::ReadPlace:
        return {"25", t, SeedKey};
    case R::UpdateRating:
        return updateRating(accountNick(pick(members, j - j % 2, k)), members, j, ask);
    case R::ReportStart:
        return {"25", "0"};
    case R::ReportLike:
        return {"25", m};
    case R::ReportGame:
        return {"25", "1", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    case R::ReadOwnEntries:
        return {"25", memberNick(1 + j % 1000), "Oslo"};
    case R::WriteEntry:
        return {"25", m, "Oslo", "1-030", score, "M", "4.0", "12_00_00", "#"};
    case R::WriteMemberEntry:
        return {"325", m, SeedPassword, "Oslo", "1-030", "5", "M", "4.0", "12_00_00", "#"};
    }
    return {};
}

} // namespace talvern::clubscale
