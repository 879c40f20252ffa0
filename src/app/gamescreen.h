#pragma once
// The controls of the game screen around the board: the player and clock
// labels, the two status figures, the whose-turn hand, the history box in its
// frame, the status panel and the six side-panel buttons, placed for the
// board picture in use.

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace talvern {

class AnimatedPicture;
class StyledButton;
class TFynLabel;
struct TThemeColours;

// The colour of a chat line: the colour of its sender's pieces, by the
// piece set and whether the sender's side moves first.
QRgb chatColour(int pieceSet, bool senderMovesFirst);

class GameScreen : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 600;

    explicit GameScreen(QWidget* canvas);

    // Places every control for a board picture of the given index and size.
    void LayOutGameScreen(int board, QSize picture, bool network);
    void HideGameScreen();
    void applyTheme(const TThemeColours& colours);

    QRect boardRect() const { return boardRect_; }
    QRect statusRect() const { return statusRect_; }
    bool captionShown() const { return captionShown_; }

    // The status panel: the small pieces of both sides over the gradient.
    void drawStatusPanel(const QImage& localSmall, const QImage& opponentSmall);
    const QImage& statusPanel() const { return statusPanel_; }
    // The whose-turn hand beside the local (2) or opponent (1) line; 0 hides it.
    void showTurnHand(int side);

    TFynLabel* name() const { return name_; }
    TFynLabel* score() const { return score_; }
    TFynLabel* sco1() const { return sco1_; }
    TFynLabel* sco2() const { return sco2_; }
    AnimatedPicture* firstFigure() const { return an1_; }
    AnimatedPicture* secondFigure() const { return an2_; }
    AnimatedPicture* hand() const { return hand_; }
    QPlainTextEdit* history() const { return memo1_; }
    // The chat of a network game: the list of lines and the line being typed.
    QListWidget* chatList() const { return memo2_; }
    QLineEdit* chatLine() const { return edit1_; }
    // Adds a chat line in the colour of its sender's pieces and shows it.
    void addChatLine(const QString& text, QRgb colour);
    StyledButton* button(int i) const { return buttons_[i - 1]; }
    const QList<StyledButton*>& buttons() const { return buttons_; }
    // 12 points, 14 under the pointer; German captions 10 points throughout.
    void setButtonFonts(int language);

private:
    void layOutFlat(int board);
    void layOutPerspective(int board);
    void placeHistory(bool smallFont);
    void placeProgressLabels();

    QWidget* canvas_;
    QRect boardRect_;
    QRect statusRect_;
    QImage statusPanel_;
    bool captionShown_ = true;
    TFynLabel* name_;
    TFynLabel* score_;
    TFynLabel* sco1_;
    TFynLabel* sco2_;
    TFynLabel* time_;
    QWidget* panel1_;
    AnimatedPicture* an1_;
    AnimatedPicture* an2_;
    AnimatedPicture* hand_;
    QLabel* imageFr_;
    QPlainTextEdit* memo1_;
    QListWidget* memo2_;
    QLineEdit* edit1_;
    QList<StyledButton*> buttons_;
    QRgb gameTop_ = 0;
    QRgb gameBottom_ = 0;
};

} // namespace talvern
