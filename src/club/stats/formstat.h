#pragma once
// The world statistics window: the heading "WORLD STATS", a grid of eleven
// rows (what is counted and the club's totals), the note since when the
// statistics are kept, "I like this game!" and "Ok". The totals are read each
// time the window is shown; the window never waits for the club: the grid
// fills in when the reply comes.

#include "worldstats.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;

namespace talvern {

class StyledButton;
struct TSettings;

// The grid SG: two columns, eleven rows, each cell a gradient band with a
// grey frame.
class StatGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 11;
    static constexpr int kRowHeight = 24;
    static constexpr int kLeftWidth = 200;
    static constexpr int kRightWidth = 120;

    explicit StatGrid(QWidget* parent = nullptr);
    QString cell(int row, int column) const { return cells_[column].value(row); }
    void setCell(int row, int column, const QString& text);
    // The band colour a row's gradient starts from.
    static QRgb bandColour(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList cells_[2];
};

class TFStat : public QDialog {
    Q_OBJECT
public:
    // settings belongs to the main window and outlives this window; the
    // settings file in programFolder is written after a like.
    TFStat(TSettings& settings, QString programFolder, QWidget* parent = nullptr);

    StatGrid* grid() const { return grid_; }
    // The statistics reply has been handled (read or failed) since the
    // window was shown.
    bool statsAnswered() const { return answered_; }
    // The heading picture Image2.
    QImage heading() const { return heading_; }

Q_SIGNALS:
    // A like request has been answered (ok: it went through).
    void likeAnswered(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    void fillLabels();
    void readStatistics();
    void showStatistics(bool ok, const TFynStat& stat);
    void drawHeading();
    void Button2Click();
    bool askNick();

    TSettings& settings_;
    QString folder_;
    bool answered_ = false;
    QImage heading_;
    QLabel* image1_;
    QLabel* image2_;
    StatGrid* grid_;
    QLabel* label1_;
    StyledButton* button2_;
    StyledButton* button1_;
};

} // namespace talvern
