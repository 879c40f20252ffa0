#pragma once
// The World Top Ten read window: the ten best entries of one of three boards
// (this program's results, the other platform's, the club members'), the
// number of games on it and the player's own first three entries. The
// chosen board holds for the run.
//
// The table is drawn in three parts, each from its own club request (the
// best entries, the count, the own entries), asked for in that order; while
// they are under way the board pictures and "Passport" do not act and the
// table shows a waiting cursor.

#include "club/client/boardrequests.h"
#include "club/world/worldparts.h"
#include "records/settings.h"

#include <QDialog>
#include <QImage>
#include <QUrl>

#include <functional>

class QLabel;
class QTimer;

namespace talvern {

class PictureButton;
class StyledButton;
class TopTenTable;

// The nickname and city under which a board's own entries are read.
struct BoardIdentity {
    QString nick, city;
};

class TFormServerRead : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize TableSize{630, 500};
    static constexpr int Image3IntervalMs = 10000;

    // page: the record board page (TopTenUrl). member: the club account's
    // nickname and city, read each time board 325 is drawn.
    TFormServerRead(TSettings& settings, const QUrl& page, std::function<BoardIdentity()> member,
                    QWidget* parent = nullptr);

    // The chosen board of this run: 1, 2 or 3 (boards 25, 125, 325).
    static int chosenBoard();
    static void setChosenBoard(int choice);
    static int boardNumber(int choice);

    // Draws the table anew for the chosen board.
    void drawTable();
    // A click on board picture 1..3 (what a click on its area does).
    void chooseBoard(int choice);
    bool drawing() const { return pending_ > 0; }
    const QImage& table() const { return table_.image(); }
    // What the table holds, in drawing order.
    const QList<DrawnItem>& drawn() const { return table_.items(); }
    const DrawnPicture& picture() const { return table_; }

Q_SIGNALS:
    // The three parts of the table have been drawn (or failed).
    void tableDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void applyLanguage(int language);
    void drawPictures();
    void drawBest(const club::Result<club::BoardEntries>& best, int board);
    void drawCount(const club::Result<qint64>& count);
    void drawOwn(const club::Result<club::BoardEntries>& own, int board, const BoardIdentity& who);
    void partDone();
    void openPassport();
    BoardIdentity identityFor(int board) const;

    TSettings& settings_;
    QUrl page_;
    std::function<BoardIdentity()> member_;
    DrawnPicture table_;
    int pending_ = 0;

    QLabel* Image1 = nullptr;
    TopTenTable* Image2 = nullptr;
    StyledButton* Button1 = nullptr;
    StyledButton* Button2 = nullptr;
    PictureButton* Image3 = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace talvern
