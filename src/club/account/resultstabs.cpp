// "My results" and "Top 10".

#include "tabs.h"

#include "club/countrycombo.h"
#include "core/words.h"
#include "ui/pictures.h"
#include "ui/styledbutton.h"

#include <QPainter>

namespace talvern::account {

namespace {

// Top of the first table row and row heights for the results and top-ten tables.
constexpr int TableTop = 44;
constexpr int ResultRowHeight = 22;
constexpr int TopRowHeight = 30;

} // namespace

ResultsTab::ResultsTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    ButtonRef2 = makeButton("ButtonRef2", {600, 400, 120, 30});
    connect(ButtonRef2, &StyledButton::activated, this, [this] {
        // Statistics are personal, so refreshing them needs a login as well as an idle context.
        if (ctx_.loggedIn() && !ctx_.busy())
            ctx_.refreshStatistics({});
    });
    connect(&ctx_, &AccountContext::busyChanged, this, &ResultsTab::refresh);
}

QString ResultsTab::title() const {
    return text(w::InformationAboutYourGames);
}

void ResultsTab::refresh() {
    ButtonRef2->setText(text(w::RefreshTables));
    ButtonRef2->setEnabled(ctx_.loggedIn() && !ctx_.busy());
}

// Returns sixteen texts in the same order as the labels in paintContent. Returns an empty list
// when logged out or before statistics are read, which makes every row show "No Connect".
QStringList ResultsTab::values() const {
    if (!ctx_.loggedIn() || !ctx_.statisticsRead)
        return {};
    const TFynGame& g = ctx_.account().statistics();
    const auto n = [](qint64 v) { return QString::number(v); };
    // A null QString here marks an unread place, so that row alone shows "No Connect". n() never
    // returns a null string.
    const QString place = ctx_.placeRead ? n(g.Place) : QString();
    return {text(w::Talvern),
            ctx_.member().Nick,
            ratingText(g.Rating),
            place,
            n(g.Best),
            n(playedCycles(g)),
            n(g.Kon),
            n(g.Win),
            n(g.Won),
            n(g.Nih),
            n(g.Sco),
            n(g.KonL),
            n(g.WinL),
            n(g.WonL),
            n(g.NihL),
            n(g.ScoL)};
}

void ResultsTab::paintContent(QPainter& p) {
    const Word* labels[] = {&w::GameColumn,        &w::Player,           &w::RatingColumn,
                            &w::PlaceColumn,       &w::MyBestScore,      &w::PlayedCycles,
                            &w::InTotalRounds,     &w::InTotalPrizes,    &w::InTotalPenalties,
                            &w::InTotalDrawnGames, &w::GeneralScore,     &w::RoundsInCycle,
                            &w::PrizesInCycle,     &w::PenaltiesInCycle, &w::DrawnGamesInCycle,
                            &w::ScoreInCycle};
    const QStringList shown = values();
    p.setFont(clubFont(15));
    // Sixteen rows 22 pixels high run from y 44 to 396, just above the refresh button at 400.
    for (int row = 0; row < 16; ++row) {
        const QRect band(20, TableTop + row * ResultRowHeight, 560, ResultRowHeight);
        paintBand(p, band, row);
        p.setPen(Qt::white);
        // Only the first six labels get a colon.
        const QString label = text(*labels[row]) + (row < 6 ? QStringLiteral(":") : QString());
        p.drawText(band.adjusted(8, 0, -290, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        const QRect value = band.adjusted(290, 0, -8, 0);
        if (shown.isEmpty() || shown[row].isNull()) {
            p.setPen(QColor(Qt::red));
            p.drawText(value, Qt::AlignVCenter | Qt::AlignLeft, text(w::NoConnect));
        } else {
            p.setPen(QColor(Qt::yellow));
            p.drawText(value, Qt::AlignVCenter | Qt::AlignLeft, shown[row]);
        }
    }
}

TopTenTab::TopTenTab(AccountContext& context, QWidget* parent) : TabPage(context, parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    ButtonRef3 = makeButton("ButtonRef3", {600, 400, 120, 30});
    connect(ButtonRef3, &StyledButton::activated, this, [this] {
        // The top ten is public, so only the busy state gates its refresh.
        if (!ctx_.busy())
            ctx_.refreshTopTen({});
    });
    connect(&ctx_, &AccountContext::busyChanged, this, &TopTenTab::refresh);
}

QString TopTenTab::title() const {
    return text(w::Top10RatedPlayers);
}

void TopTenTab::refresh() {
    ButtonRef3->setText(text(w::RefreshTables));
    ButtonRef3->setEnabled(!ctx_.busy());
}

// Counts entries with a nickname, capped at ten, which matches the rows paintContent draws.
int TopTenTab::rowsShown() const {
    int n = 0;
    for (const TFynTop10& e : ctx_.topTen)
        n += e.Nick.isEmpty() ? 0 : 1;
    return qMin(n, 10);
}

void TopTenTab::paintContent(QPainter& p) {
    const int xs[] = {30, 80, 260, 300, 350, 560};
    const QString heads[] = {QStringLiteral("№"), text(w::Nick), QStringLiteral("C"),
                             text(w::Sex),        text(w::City), text(w::RatingColumn)};
    p.setPen(QColor(Qt::yellow));
    for (int i = 0; i < 6; ++i)
        p.drawText(QRect(xs[i], TableTop, 200, TopRowHeight), Qt::AlignVCenter, heads[i]);
    int row = 0;
    for (const TFynTop10& e : ctx_.topTen) {
        // Entries without a nickname take no row, and once ten rows are drawn the remaining
        // entries are skipped.
        if (e.Nick.isEmpty() || row == 10)
            continue;
        // Uses row + 1 because the header occupies the first row.
        const int y = TableTop + (row + 1) * TopRowHeight;
        paintBand(p, QRect(20, y, 680, TopRowHeight), row);
        p.setPen(Qt::white);
        const auto cell = [&](int col, const QString& s) {
            p.drawText(QRect(xs[col], y, 200, TopRowHeight), Qt::AlignVCenter, s);
        };
        cell(0, QString::number(row + 1) + u'.');
        cell(1, e.Nick);
        drawFlag(e.Country, p, xs[2], y + 9);
        p.drawImage(
            xs[3], y + 7,
            loadPicture(e.Sex == u'M' ? QStringLiteral("FaceMan16") : QStringLiteral("FaceWoman16"),
                        {16, 16}));
        cell(4, e.City);
        cell(5, ratingText(e.Rating));
        ++row;
    }
    // "No Connect" appears only when the list has not been read and no rows were drawn.
    if (!ctx_.topTenRead && row == 0) {
        p.setPen(QColor(Qt::red));
        p.drawText(QRect(0, 200, width(), 40), Qt::AlignCenter, text(w::NoConnect));
    }
}

} // namespace talvern::account
