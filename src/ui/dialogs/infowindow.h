#pragma once
// The information window: page 1 the local Top 10 ("Champions"), page 2 the
// history of network games, page 3 one player's statistics. The records come
// from the caller as plain rows; a page without data shows an empty table.

#include <QDialog>
#include <QImage>
#include <QList>

#include <array>
#include <functional>

class QLabel;

namespace talvern {

class AnimatedPicture;
class StyledButton;
class TFynLabel;

struct ChampionRow {
    QString name;  // the Top 10 name
    QString score; // the score text, leading blanks and all
};

struct NetworkGameRow {
    QString date;
    QString firstName; // trailing blanks are dropped when shown
    QString secondName;
    QString firstScore;
    QString secondScore;
};

struct PlayerStatistics {
    QString name; // trailing blanks are dropped when shown
    // Kon, Win, Won, Nih, Sco, KonL, WinL, WonL, NihL, ScoL as shown.
    std::array<QString, 10> values;
};

// The club member's slot on page 3.
inline constexpr int kClubMemberSlot = 10;

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    void setPage(int page) { page_ = page; }
    int page() const { return page_; }
    // The player slot of page 3; kClubMemberSlot stands for the club member.
    void setSlot(int slot) { slot_ = slot; }
    void setTheme(int theme) { theme_ = theme; }
    void setLanguage(int language) { language_ = language; }

    void setChampions(const QList<ChampionRow>& rows) { champions_ = rows; }
    // Page 2 reads the network game records afresh each time it is shown.
    void setNetworkGamesReader(std::function<QList<NetworkGameRow>()> reader) {
        readNetworkGames_ = std::move(reader);
    }
    void setNetworkGames(const QList<NetworkGameRow>& rows) { networkGames_ = rows; }
    void setPlayer(const PlayerStatistics& player) { player_ = player; }

    // Lays the window out for its page (showing does this too).
    void prepare();
    const QImage& tablePicture() const { return table_; }

    // Sets the page, shows the window modally.
    void showPage(int page, int theme, int language);

    // The table picture of a page (450 x 250).
    static QImage drawTable(int page, int theme, const QList<QStringList>& rows);
    // The rows of a page as the table shows them, left to right.
    QList<QStringList> tableRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOutChampions();
    void layOutNetworkGames();
    void layOutPlayer();
    void placeTable(int top, int buttonTop, int clientHeight);

    int page_ = 1;
    int slot_ = 0;
    int theme_ = 0;
    int language_ = 0;
    QList<ChampionRow> champions_;
    QList<NetworkGameRow> networkGames_;
    std::function<QList<NetworkGameRow>()> readNetworkGames_;
    PlayerStatistics player_;
    QImage table_;
    AnimatedPicture* picture_;
    TFynLabel* heading1_;
    TFynLabel* heading2_;
    QLabel* tableView_;
    StyledButton* ok_;
};

// The headline size and top of page 3 for a local player's name.
struct NameHeadline {
    int points;
    int top;
};
NameHeadline playerNameHeadline(const QString& name, bool clubMember);

} // namespace talvern
