#pragma once
// The welcome window: asks a local member for the password, or a new player
// for a name and a password twice. Created once and reused; each showing
// starts from the slot records and the settings as they are.

#include "core/gamekind.h"
#include "core/records.h"
#include "records/settings.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace talvern {

class AnimatedPicture;
class HashEdit;
class StyledButton;
struct Word;

inline constexpr int kNameMaxTyped = 20;
inline constexpr int kPasswordMax = 5;

class TFormPw : public QDialog {
    Q_OBJECT
public:
    explicit TFormPw(QWidget* parent = nullptr);

    // Lays the window out for a slot (1 to 5 ask that member's password, 6
    // enters a new player) without showing it. The records and settings must
    // stay alive while the window is shown: "Ok" writes into them.
    void prepareLocal(int slot, ClubRecords& records, TSettings& settings);
    // prepareLocal, then shown modally; true when the player was admitted.
    bool askLocal(int slot, ClubRecords& records, TSettings& settings);

    int slot() const { return slot_; }
    // Set by an admitted "Ok": the first 10 characters of the name, and the
    // computer's name in the current language.
    QString playerName() const { return playerName_; }
    QString opponentName() const { return opponentName_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createControls();
    void applyLanguage(int language);
    void applyTheme(int theme);
    void layOutLocal();
    void fillLocal();
    QLineEdit* startingField() const;

    void CButton1Click();
    bool nameAccepted();
    bool passwordAccepted();
    void admit();
    void showMessage(const Word& word, QLineEdit* mend);

    int slot_ = 0;
    ClubRecords* records_ = nullptr;
    TSettings* settings_ = nullptr;
    QString playerName_;
    QString opponentName_;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    HashEdit* Edit2;
    QLabel* Label3;
    HashEdit* Edit3;
    QLabel* Label4;
    AnimatedPicture* RxGIFAn1;
    StyledButton* CButton1;
    StyledButton* CButton2;
};

} // namespace talvern
