#pragma once
// The message window: results at the end of a game and yes/no questions
// during one. The caller sets the kind (and for kinds 3 and 4 the score and
// place), shows the window modally and reads the answer: 1 for the first
// button, 2 for the second. The window cannot be closed without an answer.
//
// Kinds: 1 won, 2 lost, 18 drawn (picture, headline, "Ok" / "To menu");
// 3 got into the Top 10, 4 did not ("Ok"); 5 to 10 leave the game or go to the
// menu ("Yes" / "No"); 11, 15, 16, 17, 19, 20 notices ("Ok"); 12 to 14
// questions ("Yes" / "No").

#include <QDialog>

class QLabel;

namespace talvern {

class AnimatedPicture;
class StyledButton;
class TFynLabel;

class TFormQuest : public QDialog {
    Q_OBJECT
public:
    explicit TFormQuest(QWidget* parent = nullptr);

    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void setTheme(int theme) { theme_ = theme; }
    void setLanguage(int language) { language_ = language; }
    // The score and place of the second line of kinds 3 and 4.
    void setTop10(const QString& score, int place);

    // Lays the window out for its kind, theme and language (showing does
    // this too) and clears the answer and the buttons' press flags.
    void prepare();
    // 0 until a button has answered.
    int answer() const { return answer_; }
    // The kind of picture and its stop frame: -1 plays on, and for kind 18
    // the picture stays still at frame 0.
    QString pictureName() const;
    int stopFrame() const;

    // Sets everything, shows the window modally and returns the answer.
    int ask(int kind, int theme, int language);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Group { Result, Top10, Question };
    Group group() const;
    void layOutResult();
    void layOutTop10();
    void layOutQuestion();
    void startPicture();
    void onFrameChanged(int frame);
    void answerWith(int answer);

    int kind_ = 1;
    int theme_ = 0;
    int language_ = 0;
    QString score_;
    int place_ = 0;
    int answer_ = 0;
    AnimatedPicture* picture_;
    TFynLabel* headline_;
    TFynLabel* secondLine_;
    QLabel* text_;
    StyledButton* first_;
    StyledButton* second_;
};

} // namespace talvern
